#include "dos/platform_host.h"

#include <fcntl.h>
#include <io.h>

#include "dos/win/win_host.h"

namespace dos {

std::unique_ptr<Host> MakePlatformHost() { return std::make_unique<WinHost>(); }

void SetBinaryOutput(std::FILE* stream) {
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace dos

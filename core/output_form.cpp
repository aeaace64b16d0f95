#include "core/output_form.h"

#include <string>

#include "dos/dos.h"
#include "dos/file.h"

namespace core {

void RemoveOutputFile(const dos::Dos& dos, std::string_view name, OutputForm form) {
    if (form == OutputForm::kHost) {
        dos.host().Unlink(std::string(name));
    } else {
        dos::TryErase(dos, name);
    }
}

}  // namespace core

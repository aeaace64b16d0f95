#include "dos/dos_error.h"

#include <cerrno>

namespace dos {

DosError DosErrorFromHost(int host_error, DosError fallback) {
    switch (host_error) {
        case 0:
            return DosError::kNone;
        case ENOENT:
            return DosError::kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return DosError::kPathNotFound;
        case EMFILE:
        case ENFILE:
            return DosError::kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
        case EEXIST:
            return DosError::kAccessDenied;
        case ENOSPC:
#if defined(EDQUOT)
        case EDQUOT:
#endif
            return DosError::kWriteFault;
        default:
            return fallback;
    }
}

const char* DosErrorText(DosError error) {
    switch (error) {
        case DosError::kNone:
            return "no error";
        case DosError::kFileNotFound:
            return "file not found";
        case DosError::kPathNotFound:
            return "path not found";
        case DosError::kTooManyOpenFiles:
            return "too many open files";
        case DosError::kAccessDenied:
            return "access denied";
        case DosError::kNoMoreFiles:
            return "no more files";
        case DosError::kFileExists:
            return "file exists";
        case DosError::kReadFault:
            return "read past the end of the file";
        case DosError::kWriteFault:
            return "short write (disk full)";
        case DosError::kFileNotOpen:
            return "file not open";
    }
    return "unknown error";
}

}  // namespace dos

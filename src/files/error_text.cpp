/*
 * Turns an error number into a phrase in two stages: the switch answers the codes it lists with
 * fixed text, and a code it doesn't list goes on to the C library's description table. A number
 * unknown there too still yields a text, built from the number itself.
 */
#include "files/error_text.hpp"

#include <cerrno>
#include <cstring>

namespace veldanor::files {

std::string ErrorText(int error_number) {
  // clang-format off
  switch (error_number) {
    case ENOSPC: return "No space left on device";
    case EDQUOT: return "Disk quota exceeded";
    case EACCES: return "Permission denied";
    case EPERM: return "Operation not permitted";
    case EROFS: return "Read-only file system";
    case EIO: return "Input/output error";
    case ENOENT: return "No such file or directory";
    case ENOTDIR: return "Not a directory";
    case EISDIR: return "Is a directory";
    case EEXIST: return "File exists";
    case EFBIG: return "File too large";
    case ENAMETOOLONG: return "File name too long";
    // The limit of the process and that of the whole system read the same to the user.
    case EMFILE:
    case ENFILE: return "Too many open files";
    case ENOMEM: return "Out of memory";
    case EBUSY: return "Device or resource busy";
    case ETXTBSY: return "Text file busy";
    case ELOOP: return "Too many levels of symbolic links";
    case EINVAL: return "Invalid argument";
    case ESTALE: return "Stale file handle";
    case ENOTEMPTY: return "Directory not empty";
    case EXDEV: return "Invalid cross-device link";
    case EBADF: return "Bad file descriptor";
    case EPIPE: return "Broken pipe";
    default: break;
  }
  // clang-format on
  // The C library's own English text, which no locale changes, for the rarer ones.
  if (const char* text = ::strerrordesc_np(error_number)) return text;
  // Reached when the library returns null for a number it doesn't know, so 99999 gives "Unknown
  // error 99999".
  return "Unknown error " + std::to_string(error_number);
}

}  // namespace veldanor::files

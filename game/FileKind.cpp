/*
 * Maps a file mode to a file type, and a file type to a message phrase, so the two calls can be
 * chained on an opened file.
 */
#include "game/FileKind.h"

#include <sys/stat.h>

namespace kelvaro {

std::string fileKindName(std::filesystem::file_type type)
{
    using std::filesystem::file_type;
    switch (type) {
    case file_type::directory:
        return "a folder";
    case file_type::fifo:
        return "a named pipe";
    case file_type::character:
    case file_type::block:
        return "a device";
    case file_type::socket:
        return "a socket";
    // Regular files land here too, so the phrase is true only once the caller has ruled them out.
    default:
        return "no plain file";
    }
}

std::filesystem::file_type fileTypeOfMode(unsigned int mode)
{
    using std::filesystem::file_type;
    if (S_ISREG(mode))
        return file_type::regular;
    if (S_ISDIR(mode))
        return file_type::directory;
    if (S_ISCHR(mode))
        return file_type::character;
#ifdef S_ISFIFO
    if (S_ISFIFO(mode))
        return file_type::fifo;
#endif
#ifdef S_ISBLK
    if (S_ISBLK(mode))
        return file_type::block;
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(mode))
        return file_type::socket;
#endif
    // A kind whose macro the platform lacks also ends here, and fileKindName then says "no plain
    // file".
    return file_type::unknown;
}

} // namespace kelvaro

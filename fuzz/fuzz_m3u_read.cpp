#include "FuzzCheck.h"

#include "playlist/M3uFormat.h"
#include "playlist/PlaylistRules.h"

// Any bytes read as an M3U playlist: no crash, at most maxEntries entries, no line break in a
// name or a path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > maxInputSize)
        return -1;
    const M3uFormat::ReadResult r = M3uFormat::read(fuzzInput(data, size));
    check(r.entries.size() <= maxEntries, "entry limit");
    check(!r.full || r.entries.size() == maxEntries, "full only at the limit");
    for (const PlaylistEntry& e : r.entries) {
        check(!e.name.contains(u'\r') && !e.name.contains(u'\n'), "line break in a name");
        check(!e.path.contains(u'\r') && !e.path.contains(u'\n'), "line break in a path");
    }
    return 0;
}

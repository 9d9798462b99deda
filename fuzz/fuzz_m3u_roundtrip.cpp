#include "FuzzCheck.h"

#include "playlist/M3uFormat.h"

// Read, write, read again: the same entries; and writing them again gives the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > maxInputSize)
        return -1;
    const M3uFormat::ReadResult first = M3uFormat::read(fuzzInput(data, size));
    const QByteArray written = M3uFormat::write(first.entries);
    const M3uFormat::ReadResult second = M3uFormat::read(written);
    check(second.entries == first.entries, "entries survive a save and load");
    check(!second.full, "nothing dropped on reload");
    check(M3uFormat::write(second.entries) == written, "writing is stable");
    return 0;
}

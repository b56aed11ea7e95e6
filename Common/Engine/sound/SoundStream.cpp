/*
 * Picks a decoder by file extension and holds the helpers for opening one. OpenSoundStream builds
 * the stream and calls its Open. Inside OpenLogged, a decoder can fetch bytes through
 * OpenSoundFile and finish with CheckLayout, since the two exception kinds caught there become a
 * log line and a false result.
 */
#include "Engine/sound/SoundStream.h"

#include <AL/al.h>

#include "BaseComponents/Exception.h"
#include "BaseComponents/FileName.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/sound/OggStream.h"
#include "Engine/sound/WaveStream.h"

namespace sound {

int FormatCode(const SoundFormat& format) {
    if (format.Channels == 1 && format.BitsPerSample == 8) return AL_FORMAT_MONO8;
    if (format.Channels == 1 && format.BitsPerSample == 16) return AL_FORMAT_MONO16;
    if (format.Channels == 2 && format.BitsPerSample == 8) return AL_FORMAT_STEREO8;
    if (format.Channels == 2 && format.BitsPerSample == 16) return AL_FORMAT_STEREO16;
    return 0;
}

// Multiplies before dividing: 16-bit stereo gives 2 * 16 / 8 = 4 bytes.
int FrameBytes(const SoundFormat& format) { return format.Channels * format.BitsPerSample / 8; }

std::unique_ptr<SoundStream> OpenSoundStream(const std::wstring& fileName, bool streaming) {
    std::unique_ptr<SoundStream> stream;
    if (common::HasExtension(fileName, L".ogg")) {
        stream = std::make_unique<OggStream>();
    } else {
        stream = std::make_unique<WaveStream>();
    }
    stream->Open(fileName, streaming);
    return stream;
}

poly::PolyStream OpenSoundFile(const std::wstring& fileName) {
    const poly::PolyContext sounds = poly::GetVFS().GetContext(poly::PolyPath(L"Sounds/"), false);
    if (!sounds) {
        throw common::path_not_found_error(L"Sounds/", 0);
    }
    return sounds.OpenStream(poly::PolyPath(fileName));
}

// Other exceptions, such as std::bad_alloc, pass through, so `open` must convert those it wants
// logged. The first message names the path held by the error, the second the caller's file name.
bool OpenLogged(const std::wstring& fileName, const std::function<void()>& open) {
    try {
        open();
        return true;
    } catch (const common::io_error& e) {
        debug::LogFormatLine(common::format(L"Error loading file \"%s\" (%s)") % e.GetPath() % e.GetKindText());
    } catch (const common::failure& e) {
        debug::LogFormatLine(common::format(L"Invalid file data \"%s\" (%s)") % fileName % e.GetMessage());
    }
    return false;
}

// Asks FormatCode instead of listing the layouts again, so one added there is accepted here too.
void CheckLayout(const SoundFormat& format) {
    if (FormatCode(format) == 0) {
        throw common::failure(COMMON_HERE, L"%d channels of %d bits are not supported") % format.Channels %
            format.BitsPerSample;
    }
}

}  // namespace sound

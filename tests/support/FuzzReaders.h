#pragma once
// The readers of outside input as the fuzz programs drive them, one function per program, so
// that the inputs a fuzz run found to crash are read the same way by the regression tests.
// Each reads the input whole; damage ends in an exception it catches, never in a crash.

#include <boost/archive/xml_iarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "BaseComponents/ROIniFile.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyContext_Impl_Pack.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "BaseComponents/scripts/LuaValueSerialization.h"
#include "BaseComponents/zip/ZipFile.h"
#include "Platform/d3d9/d3dx/EffectParser.h"
#include "Platform/d3d9/d3dx/EffectPreprocessor.h"
#include "Platform/d3d9/d3dx/EffectStateTables.h"
#include "Platform/d3d9/d3dx/GlslGenerator.h"
#include "Platform/d3d9/d3dx/ImageCodecs.h"
#include "Platform/win32/CursorFile.h"
#include "Platform/win32/Fiber.h"
#include "Platform/win32/Profile.h"
#include "TempDir.h"

namespace fuzz {

// A folder in the temporary folder for the inputs that are read back as files, made once and
// removed with what it holds when the process ends.
inline const std::filesystem::path& Folder() {
    static const testsupport::TempDir folder;
    return folder.Path();
}

inline poly::PolyContext FolderContext() {
    static const poly::PolyContext context(new poly::PolyContext_Impl_CRT(Folder().wstring() + L"/"));
    return context;
}

inline std::wstring WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream(Folder() / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return (Folder() / name).wstring();
}

// The failures Expecting caught, so that the tests can tell that a seed reads through.
struct Caught {
    std::size_t count = 0;
    std::string last;
};

inline Caught& CaughtFailures() {
    static Caught caught;
    return caught;
}

// A failure reported by an exception is the expected end of a damaged input.
template <class Read>
void Expecting(Read read) {
    try {
        read();
    } catch (const std::exception& e) {
        ++CaughtFailures().count;
        CaughtFailures().last = e.what();
    }
}

// Pack index and extraction: listed whole through its context, read entry by entry through its
// index.
inline void ReadPack(const std::uint8_t* data, std::size_t size) {
    static void* const fiber = win32::ConvertThreadToFiber(nullptr);  // listings run on fibers
    (void)fiber;
    const std::wstring file = WriteInput("input.pack", data, size);
    Expecting([&] {
        const poly::PolyContext pack(new poly::PolyContext_Impl_Pack(file));
        for (auto it = pack.EnumEntries2(); it != poly::PolyContext::EnumEnd(); ++it) {
            if (!it->isFolder) {
                Expecting([&] { pack.ReadFile(it->name); });
            }
        }
    });
    Expecting([&] {
        const common::counted_ptr<zip::ZipFile> zip(new zip::ZipFile(file));
        std::string bytes;
        for (const zip::ZipEntry& entry : zip->GetEntries()) {
            zip::ZipEntry found;
            if (zip->Find(entry.name, found)) {
                zip->Extract(found, bytes);
            }
        }
    });
}

// An archive file as the game reads its files: the first byte chooses XML (odd) or binary, the
// rest is the file.
template <class Load>
void ReadArchive(const std::uint8_t* data, std::size_t size, Load load) {
    if (size == 0) {
        return;
    }
    WriteInput("archive", data + 1, size - 1);
    Expecting([&] {
        if (data[0] & 1) {
            poly::XmlIArchiveFile file(L"archive", FolderContext());
            load(file.archive);
        } else {
            poly::BinaryIArchiveFile file(L"archive", FolderContext());
            load(file.archive);
        }
    });
}

inline void ReadMeshArchive(const std::uint8_t* data, std::size_t size) {
    ReadArchive(data, size, [](auto& archive) {
        geometry::Mesh mesh;
        archive >> boost::serialization::make_nvp("Mesh", mesh);
    });
}

// A Lua value snapshot, as saved games and "LuaData" files hold it, then pushed onto a state,
// which compiles the chunks it holds.
inline void ReadLuaValueArchive(const std::uint8_t* data, std::size_t size) {
    static scripts::LuaState state(true);
    ReadArchive(data, size, [](auto& archive) {
        scripts::LuaValue value;
        archive >> boost::serialization::make_nvp("LuaData", value);
        const int top = state.GetTop();
        value.Push(state);
        state.SetTop(top);
    });
}

inline void ReadImage(const std::uint8_t* data, std::size_t size) {
    d3d9::d3dx::Image image;
    d3d9::D3DXIMAGE_FILEFORMAT type;
    std::string error;
    d3d9::d3dx::DecodeImageFile(data, size, image, type, error);
}

inline void ReadCursor(const std::uint8_t* data, std::size_t size) {
    win32::CursorImage image;
    std::string error;
    win32::CursorFile::Parse(data, size, image, error);
}

// Ini text: the read-only parser of the virtual file system's files and the profile-string
// service behind the configuration file.
inline void ReadIni(const std::uint8_t* data, std::size_t size) {
    const common::ROIniFile parsed(L"fuzz.ini", std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::wstring> sections;
    parsed.GetSectionNames(sections);
    const std::wstring file = WriteInput("profile.ini", data, size);
    std::vector<wchar_t> buffer(4096);
    const auto capacity = static_cast<win32::DWORD>(buffer.size());
    win32::GetPrivateProfileSectionNamesW(buffer.data(), capacity, file.c_str());
    for (const wchar_t* section : {L"Mounts", L"Replay", L"a"}) {
        win32::GetPrivateProfileSectionW(section, buffer.data(), capacity, file.c_str());
        win32::GetPrivateProfileStringW(section, L"a", L"", buffer.data(), capacity, file.c_str());
    }
}

// An effect file compiled as far as it goes without a device: preprocessed (its #include
// finds the shipped headers by file name, the source itself as "input.fx"), parsed, and the
// GLSL made of each shader block for the stage its passes set it in. What the source gets wrong ends in
// d3d9::d3dx::EffectCompileError.
inline void CompileEffectWithoutDevice(const std::string& input) {
    class Includes final : public d3d9::d3dx::IncludeSource {
    public:
        explicit Includes(const std::string& input) : m_input(input) {}
        bool Open(bool, const std::string& name, const void*, const void*& data, std::size_t& size) override {
            if (name.find_first_of("/\\") != std::string::npos || name.empty() || name[0] == '.') {
                return false;
            }
            std::string text = m_input;
            if (name != "input.fx") {
                std::ifstream in(std::filesystem::path(VHT_SOURCE_DIR "/Media/Effects") / name, std::ios::binary);
                if (!in) {
                    return false;
                }
                text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            m_open.push_back(std::move(text));
            data = m_open.back().data();
            size = m_open.back().size();
            return true;
        }
        void Close(const void*) override {}

    private:
        const std::string& m_input;
        std::list<std::string> m_open;
    };
    d3d9::d3dx::EffectDiagnostics diagnostics("input.fx");
    Includes includes(input);
    d3d9::d3dx::EffectPreprocessor preprocessor(diagnostics, &includes);
    preprocessor.Define("FUZZ", "1");
    const d3d9::d3dx::PreprocessedSource source = preprocessor.Run(input);
    const d3d9::d3dx::EffectDefinition effect = d3d9::d3dx::EffectParser(source, diagnostics).Parse();
    for (const d3d9::d3dx::TechniqueDefinition& technique : effect.techniques) {
        for (const d3d9::d3dx::PassDefinition& pass : technique.passes) {
            for (const d3d9::d3dx::StateAssignment& state : pass.states) {
                const bool vertex = state.state->space == d3d9::d3dx::StateSpace::VertexShader;
                if (state.source == d3d9::d3dx::StateAssignment::Shader &&
                    (vertex || state.state->space == d3d9::d3dx::StateSpace::PixelShader)) {
                    d3d9::d3dx::GenerateGlsl(effect, state.shader,
                                             vertex ? d3d9::d3dx::ShaderStage::Vertex : d3d9::d3dx::ShaderStage::Pixel,
                                             diagnostics.FileCount(), diagnostics);
                }
            }
        }
    }
}

inline void ReadEffect(const std::uint8_t* data, std::size_t size) {
    Expecting([&] { CompileEffectWithoutDevice(std::string(reinterpret_cast<const char*>(data), size)); });
}

}  // namespace fuzz

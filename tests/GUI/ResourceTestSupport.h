#pragma once
// Interface resources in files of a temporary folder: written through the resource writer and
// read back, or written as text (the fixtures of tests/data/GUI and texts made by the tests).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GUI/GUIBaseResource.h"
#include "GUI/ResourceFile.h"
#include "support/TempDir.h"

namespace guitest {

inline std::string Fixture(const std::string& name) {
    return testsupport::ReadFileBytes(std::filesystem::path(VHT_TEST_DATA_DIR) / "GUI" / name);
}

inline poly::PolyContext FolderOf(const testsupport::TempDir& dir) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/"));
}

class ResourceFiles {
public:
    poly::PolyContext Folder() const { return FolderOf(dir); }

    // The text as a resource file, read back as a T (null when it is of another class).
    template <class T>
    std::unique_ptr<T> Read(const std::string& text, const std::string& name = "resource.xml") const {
        dir.Write(name, text);
        std::unique_ptr<gui::GUIBaseResource> read = gui::ReadResourceFile(Wide(name), Folder());
        T* cast = dynamic_cast<T*>(read.get());
        if (cast) {
            read.release();
        }
        return std::unique_ptr<T>(cast);
    }

    // The file the writer makes of the resource.
    std::string Write(const gui::GUIBaseResource& resource, const std::string& name = "written.xml") const {
        gui::WriteResourceFile(resource, Wide(name), Folder());
        return testsupport::ReadFileBytes(dir / name);
    }

    static std::wstring Wide(const std::string& name) { return std::wstring(name.begin(), name.end()); }

    testsupport::TempDir dir;
};

}  // namespace guitest

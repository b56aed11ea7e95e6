// Pack index and extraction: the input is a pack file, listed whole through its context and read
// entry by entry through its index.

#include <cstddef>
#include <cstdint>
#include <string>

#include "BaseComponents/poly/PolyContext_Impl_Pack.h"
#include "BaseComponents/zip/ZipFile.h"
#include "FuzzSupport.h"
#include "Platform/win32/Fiber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static void* const fiber = win32::ConvertThreadToFiber(nullptr);  // listings run on fibers
    (void)fiber;
    fuzz::WriteInput("input.pack", data, size);
    const std::wstring file = (fuzz::Folder() / "input.pack").wstring();
    fuzz::Expecting([&] {
        const poly::PolyContext pack(new poly::PolyContext_Impl_Pack(file));
        for (auto it = pack.EnumEntries2(); it != poly::PolyContext::EnumEnd(); ++it) {
            if (!it->isFolder) {
                fuzz::Expecting([&] { pack.ReadFile(it->name); });
            }
        }
    });
    fuzz::Expecting([&] {
        const common::counted_ptr<zip::ZipFile> zip(new zip::ZipFile(file));
        std::string bytes;
        for (const zip::ZipEntry& entry : zip->GetEntries()) {
            zip::ZipEntry found;
            if (zip->Find(entry.name, found)) {
                zip->Extract(found, bytes);
            }
        }
    });
    return 0;
}

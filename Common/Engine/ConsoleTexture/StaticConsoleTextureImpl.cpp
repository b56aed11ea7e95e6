/*
 * Holds one block of bytes that is either the zeroed pixels of a described surface or a copy of a
 * whole file image. Create and CreateFromImage each replace the block, its size and the
 * description together, and Lock reads all three to fill the caller's record. The format in the
 * description tells the two contents apart.
 */
#include "Engine/ConsoleTexture/StaticConsoleTextureImpl.h"

#include <algorithm>
#include <cstring>

#include "BaseComponents/Exception.h"

namespace render {

StaticConsoleTextureImpl::StaticConsoleTextureImpl(ResourceRegistryPtr registry,
                                                   TextureDataPtr data, poly::PolyContext folder)
    : ConsoleTextureImpl(std::move(registry)), m_folder(std::move(folder)) {
    if (data && data->IsStatic()) {
        m_data = std::move(data);
        // Without a name or a folder m_name stays empty. IsNamed looks at the data's own name, so
        // a texture can be named while GetName returns an empty string.
        if (!m_data->GetName().empty() && m_folder) {
            m_name = m_folder.GetFilePath(poly::PolyPath(m_data->GetName()));
        }
    }
}

StaticConsoleTextureImpl::~StaticConsoleTextureImpl() = default;

const std::wstring& StaticConsoleTextureImpl::GetDataName() const {
    return m_data ? m_data->GetName() : _TextureData::EmptyName();
}

void StaticConsoleTextureImpl::Create(const TextureDesc& description) {
    m_description = description;
    m_description.MipLevels = 1;
    const std::int64_t size =
        GetSurfaceByteSize(description.Format, description.Width, description.Height);
    // The limit is 2^31 bytes inclusive and is tested in 64 bits, before the size is narrowed for
    // the allocation.
    if (size > std::int64_t(1) << 31) {
        throw common::failure(COMMON_HERE, L"Texture of %d x %d is too large") %
            description.Width % description.Height;
    }
    m_size = static_cast<std::size_t>(size);
    // make_unique zeroes the array; a surface of size 0 gets no block, and Lock then hands out
    // null.
    m_pixels = m_size ? std::make_unique<std::uint8_t[]>(m_size) : nullptr;
}

std::size_t StaticConsoleTextureImpl::CreateFromImage(const poly::PolyBuf& image) {
    TextureDesc description;
    description.Type = TexturePlain;
    description.Usage = UsageStatic;
    description.Width = 1;
    description.Height = 1;
    description.Depth = 1;
    description.MipLevels = 1;
    description.Format = FormatFileImage;
    m_description = description;
    m_size = image ? image.GetSize() : 0;
    // The bytes are left uninitialised because the copy below fills all of them. A null or empty
    // image leaves no block and returns 0.
    m_pixels = m_size ? std::make_unique_for_overwrite<std::uint8_t[]>(m_size) : nullptr;
    if (m_size) {
        std::memcpy(m_pixels.get(), image.GetData(), m_size);
    }
    return m_size;
}

void StaticConsoleTextureImpl::Lock(LockedLevel& out, std::int32_t mode, const TextureLayer&) {
    out.Level = 0;
    out.Slice = 0;
    out.Face = 0;
    out.Mode = mode;
    out.Width = m_description.Width;
    out.Height = m_description.Height;
    out.Format = m_description.Format;
    if (m_description.Format == FormatFileImage) {
        // A file image has no rows, so both fields carry the byte count of the whole image.
        out.BPP = static_cast<std::int32_t>(m_size);
        out.Pitch = static_cast<std::int32_t>(m_size);
    } else {
        out.BPP = GetFormatBytesPerPixel(m_description.Format);
        // A row of 4x4 blocks for the compressed formats; never negative.
        out.Pitch = static_cast<std::int32_t>(
            IsCompressedFormat(m_description.Format)
                ? GetSurfaceByteSize(m_description.Format, m_description.Width, 4)
                : std::int64_t(std::max(out.BPP, 0)) * m_description.Width);
    }
    // The caller gets the texture's own memory, which stays valid until the next Create or
    // CreateFromImage or the texture's end.
    out.Data = m_pixels.get();
}

}  // namespace render

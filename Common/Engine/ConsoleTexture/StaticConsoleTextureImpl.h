#pragma once
// A static texture of the device-less renderer: either the zero pixels of level 0 of its
// description, or the whole image of the file it was loaded from (format 52, 1 x 1).

#include <memory>

#include "Engine/ConsoleTexture/ConsoleTextureImpl.h"

namespace render {

class StaticConsoleTextureImpl : public ConsoleTextureImpl {
public:
    // Beyond the format table: the texture holds a whole file image, not pixels.
    static constexpr FormatId FormatFileImage = 52;

    // A data object that is not static data is not kept. The name is the host path of the
    // data's name in `folder`.
    StaticConsoleTextureImpl(ResourceRegistryPtr registry, TextureDataPtr data,
                             poly::PolyContext folder);
    ~StaticConsoleTextureImpl() override;

    // No lock counting: a lock never fails and Unlock does nothing.
    void Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer) override;
    // Level 0 only, zero-filled; compressed formats take their block sizes.
    void Create(const TextureDesc& description) override;
    std::size_t CreateFromImage(const poly::PolyBuf& image) override;
    TextureDesc GetDescription() const override { return m_description; }
    Extent GetExtent() const override { return Extent{m_description.Width, m_description.Height}; }
    TextureDataPtr GetData() const override { return m_data; }
    const std::wstring& GetDataName() const override;

    std::wstring GetName() const override { return m_name; }
    bool IsNamed() const override { return !GetDataName().empty(); }

    std::size_t GetSize() const { return m_size; }
    const std::uint8_t* GetPixels() const { return m_pixels.get(); }

private:
    TextureDataPtr m_data;
    poly::PolyContext m_folder;
    std::wstring m_name;
    std::unique_ptr<std::uint8_t[]> m_pixels;
    std::size_t m_size = 0;
    TextureDesc m_description;
};

}  // namespace render

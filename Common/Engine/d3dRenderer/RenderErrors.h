#pragma once
// The failures of the Direct3D renderer. Each adds only its type to common::failure; each can be
// made from a failure, keeping its formatted message.

#include <string>

#include "BaseComponents/Exception.h"

namespace render {

class RenderBasicError : public common::failure {
public:
    using common::failure::failure;
    explicit RenderBasicError(const common::failure& other) : common::failure(other) {}
};

// Direct3D or its device could not be made.
class InitRendererError : public RenderBasicError {
public:
    using RenderBasicError::RenderBasicError;
};

// A swap chain for a further view could not be made.
class CreateViewError : public RenderBasicError {
public:
    using RenderBasicError::RenderBasicError;
};

// A device reset or a view's restore failed; the device stays lost.
class ResetFailed : public RenderBasicError {
public:
    using RenderBasicError::RenderBasicError;
};

class CreateCaptureTargetError : public common::failure {
public:
    using common::failure::failure;
    explicit CreateCaptureTargetError(const common::failure& other) : common::failure(other) {}
};

namespace d3dRender {

// The source names the renderer's located failures carry in their "file(line): " prefix.
inline common::SourceLocation RendererSource(int line) { return {std::wstring(L"Common/Engine/d3dRenderer"), line}; }
inline common::SourceLocation ViewSource(int line) { return {std::wstring(L"Common/Engine/d3dView"), line}; }

}  // namespace d3dRender

}  // namespace render

#pragma once
// QueryInterface of our objects: the object as interface I when asked for one of its identifiers.

#include <initializer_list>

#include "Platform/d3d9/Types.h"

namespace d3d9::gl {

template <class I>
HRESULT QueryAs(I* self, REFIID iid, std::initializer_list<IID> ids, void** object) {
    if (!object)
        return E_INVALIDARG;
    for (const IID& id : ids)
        if (id == iid) {
            *object = self;
            self->AddRef();
            return S_OK;
        }
    *object = nullptr;
    return E_NOINTERFACE;
}

}  // namespace d3d9::gl

#pragma once
// The resource of a dialog: its own window and the resources of its controls, in the order in
// which they are created. The dialog resource owns its control resources.

#include <memory>
#include <vector>

#include "GUI/GUIResource.h"

namespace gui {

class ControlResource;

class DialogResource : public GUIResource {
public:
    DialogResource() = default;
    // Owning pointers do not copy.
    DialogResource(const DialogResource&) = delete;
    DialogResource& operator=(const DialogResource&) = delete;
    ~DialogResource() override;

    int GetType() const override { return 3; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;

    // A new control resource of class T at the end of the list, owned by the dialog.
    template <class T>
    T& AddControl() {
        auto control = std::make_unique<T>();
        T& added = *control;
        Controls.reserve(Controls.size() + 1);
        Controls.push_back(control.release());
        return added;
    }

    // Owned; each of any control resource class.
    std::vector<ControlResource*> Controls;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui

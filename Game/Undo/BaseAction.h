#pragma once
// The base record of an undoable action: a counted object carrying the text of the action. The
// game only stores and restores it: an archive that holds one through a pointer writes it under
// the class key "BaseAction" and makes it again when reading (BaseActionSerialization.h).

#include <string>

#include "BaseComponents/Counted.h"

namespace undo {

class BaseAction : public common::basic_counted {
public:
    BaseAction() = default;
    ~BaseAction() override;

    // Undoes the action; the base record has nothing to undo and answers 0.
    virtual int Undo();

    // One item, "Action"; the reference count is not written.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    std::wstring Action;
};

// Makes the pointer readers and writers of the record for the game's XML and binary archives.
// Called from the start-up, so that they are linked in and made before any archive meets one.
void RegisterArchiveKeys();

}  // namespace undo

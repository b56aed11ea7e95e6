/*
 * Defines the root message map, whose null base pointer and zeroed entry contain no handler.
 */
#include "GUI/WindowBase.h"

namespace gui {
namespace {

constexpr MessageMapEntry kNoEntries[] = {{0, 0, 0, 0, nullptr}};

}  // namespace

const MessageMap WindowBase::kMessageMap{nullptr, kNoEntries};

const MessageMap* WindowBase::GetMessageMap() const { return &kMessageMap; }

}  // namespace gui

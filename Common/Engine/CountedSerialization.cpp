/*
 * Keeps a stack for each thread of objects that a load has made and no counted reference has taken
 * yet. Mark remembers its height, and DeleteSince unwinds to that height after a failure.
 */
#include "Engine/CountedSerialization.h"

#include <algorithm>
#include <vector>

namespace render {
namespace {

// Archives load on one thread each.
std::vector<common::basic_counted*>& Pending() {
    thread_local std::vector<common::basic_counted*> pending;
    return pending;
}

}  // namespace

void PendingCountedLoads::Note(common::basic_counted* object) {
    Pending().push_back(object);
}

std::size_t PendingCountedLoads::Mark() {
    return Pending().size();
}

void PendingCountedLoads::Adopted(const common::basic_counted* object) {
    std::vector<common::basic_counted*>& pending = Pending();
    const auto found = std::find(pending.rbegin(), pending.rend(), object);
    if (found != pending.rend()) {
        // A reverse iterator's base lies one element behind it, so stepping on first makes erase
        // hit the found entry.
        pending.erase(std::next(found).base());
    }
}

void PendingCountedLoads::DeleteSince(std::size_t mark) {
    std::vector<common::basic_counted*>& pending = Pending();
    while (pending.size() > mark) {
        common::basic_counted* object = pending.back();
        // Popped before the delete, so the list never holds a freed object. One that has
        // references is only forgotten.
        pending.pop_back();
        if (object->RefCount() == 0) {
            delete object;
        }
    }
}

}  // namespace render

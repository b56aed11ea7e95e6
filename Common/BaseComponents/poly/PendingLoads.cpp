/*
 * Keeps a per-thread stack of loaded objects that have no owner yet. A reader takes a Mark, Note
 * pushes each new object, Adopted removes one that has found its owner, and DeleteSince destroys
 * what remains above the mark after a failure.
 */
#include "BaseComponents/poly/PendingLoads.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace poly {
namespace {

struct PendingLoad {
    void* object;
    void (*destroy)(void*);
};

std::vector<PendingLoad>& Pending() {
    thread_local std::vector<PendingLoad> pending;
    return pending;
}

}  // namespace

void PendingLoads::Note(void* object, void (*destroy)(void*)) {
    Pending().push_back({object, destroy});
}

std::size_t PendingLoads::Mark() {
    return Pending().size();
}

bool PendingLoads::Adopted(const void* object) {
    std::vector<PendingLoad>& pending = Pending();
    const auto found = std::find_if(pending.rbegin(), pending.rend(),
                                    [object](const PendingLoad& load) { return load.object == object; });
    if (found == pending.rend()) {
        return false;
    }
    // A reverse iterator's base() lies one past its element, hence the step forward first.
    pending.erase(std::next(found).base());
    return true;
}

void PendingLoads::DeleteSince(std::size_t mark) {
    std::vector<PendingLoad>& pending = Pending();
    while (pending.size() > mark) {
        const PendingLoad load = pending.back();
        // Off the list before it is destroyed, so a destructor that uses the list never meets a
        // dying object.
        pending.pop_back();
        load.destroy(load.object);
    }
}

}  // namespace poly

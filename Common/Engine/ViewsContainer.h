#pragma once
// A renderer's views by integer id. A new view takes the id freed last, else the next new one
// (0, 1, 2 ...); the container owns its views.

#include <map>
#include <memory>
#include <vector>

namespace render {

template <class View>
class ViewsContainer {
public:
    virtual ~ViewsContainer() = default;

    int Add(std::unique_ptr<View> view) {
        int id;
        if (!m_freeIds.empty()) {
            id = m_freeIds.back();
            m_freeIds.pop_back();
        } else {
            id = m_nextId++;
        }
        m_views[id] = std::move(view);
        return id;
    }

    // False for an id without a view.
    bool Remove(int id) {
        const auto found = m_views.find(id);
        if (found == m_views.end()) {
            return false;
        }
        m_views.erase(found);
        m_freeIds.push_back(id);
        return true;
    }

    View* Find(int id) const {
        const auto found = m_views.find(id);
        return found == m_views.end() ? nullptr : found->second.get();
    }

    const std::map<int, std::unique_ptr<View>>& GetViews() const { return m_views; }

private:
    std::map<int, std::unique_ptr<View>> m_views;
    std::vector<int> m_freeIds;
    int m_nextId = 0;
};

}  // namespace render

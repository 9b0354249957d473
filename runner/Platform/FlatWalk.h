// Work on items that, while one is worked on, may hand over more items of the same kind: a
// freed array lets go of the arrays it holds, a destroyed container of the containers it
// owns, a marked object of the objects it holds. The outermost Run works them one after
// another from a list of its own; a Run from inside that work only adds its item to the
// list. So a chain a million long takes no more stack than one item does.
#pragma once

#include <utility>
#include <vector>

template <typename T> class FlatWalk {
  public:
    // Works `item` with `work` now, or, when called from inside a work of this walk, after
    // the work under way (the list's last item first). Work that ends by an exception
    // leaves the items still listed unworked, and the walk ready for a new Run.
    template <typename Work> void Run(T item, Work&& work) {
        m_pending.push_back(item);
        if (m_running) return;
        struct Running {
            FlatWalk& walk;
            explicit Running(FlatWalk& w) : walk(w) { walk.m_running = true; }
            ~Running() {
                walk.m_running = false;
                walk.m_pending.clear();
            }
        } running(*this);
        while (!m_pending.empty()) {
            T next = std::move(m_pending.back());
            m_pending.pop_back();
            work(next);
        }
    }

  private:
    std::vector<T> m_pending; // capacity kept between walks
    bool m_running = false;
};

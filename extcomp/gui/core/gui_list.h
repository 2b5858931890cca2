#pragma once
// The framework's doubly linked list of values. Safe iterators register with their list and
// are corrected on every change, so a walk survives the removal of its current element and
// controls may leave their parents' lists while those lists are being walked.
#include <cstdint>
#include <utility>

template <class T> class CGUIList;

template <class T> struct CGUIListNode {
    CGUIListNode* next;
    CGUIListNode* previous;
    T value;
};

namespace gui_list_detail {
// Reports a broken iterator registry through the error trace. A destructor must not throw:
// the process would end.
void ReportInconsistency(const char* text);
} // namespace gui_list_detail

// A position in a list, not registered: it must not outlive changes to the list.
template <class T> class CGUIListIterator {
public:
    using Node = CGUIListNode<T>;

    CGUIListIterator() = default;
    explicit CGUIListIterator(Node* node) : m_node(node) {}

    bool IsValid() const { return m_node != nullptr; }
    Node* GetNode() const { return m_node; }
    // Reading without a node throws the integer 0, as the framework's callers expect.
    T& operator*() const
    {
        if (!m_node)
            throw 0;
        return m_node->value;
    }
    T* operator->() const { return &**this; }

    CGUIListIterator& operator++()
    {
        if (m_node)
            m_node = m_node->next;
        return *this;
    }
    CGUIListIterator operator++(int)
    {
        CGUIListIterator old = *this;
        ++*this;
        return old;
    }
    CGUIListIterator& operator--()
    {
        if (m_node)
            m_node = m_node->previous;
        return *this;
    }
    CGUIListIterator operator--(int)
    {
        CGUIListIterator old = *this;
        --*this;
        return old;
    }
    bool operator==(const CGUIListIterator& other) const { return m_node == other.m_node; }

private:
    Node* m_node = nullptr;
};

// A registered position: the list moves it off erased nodes and keeps its neighbours current.
template <class T> class CGUIListSafeIterator {
public:
    using Node = CGUIListNode<T>;

    CGUIListSafeIterator() = default;
    // Starts on the first node.
    explicit CGUIListSafeIterator(CGUIList<T>& list) : m_list(&list)
    {
        SetCurrent(list.GetFirst().GetNode());
        list.RegisterIterator(this);
    }
    // Starts on the position's node, which must belong to the list (none: no node).
    CGUIListSafeIterator(CGUIList<T>& list, const CGUIListIterator<T>& position) : m_list(&list)
    {
        SetCurrent(position.GetNode());
        list.RegisterIterator(this);
    }
    CGUIListSafeIterator(const CGUIListSafeIterator& other)
        : m_current(other.m_current), m_list(other.m_list), m_next(other.m_next), m_previous(other.m_previous)
    {
        if (m_list && other.m_registered)
            m_list->RegisterIterator(this);
        else
            m_list = nullptr;
    }
    CGUIListSafeIterator& operator=(const CGUIListSafeIterator& other)
    {
        if (this == &other)
            return *this;
        Unregister();
        m_current = other.m_current;
        m_next = other.m_next;
        m_previous = other.m_previous;
        m_list = other.m_registered ? other.m_list : nullptr;
        if (m_list)
            m_list->RegisterIterator(this);
        return *this;
    }
    ~CGUIListSafeIterator() { Unregister(); }

    // Also valid after an erased first node: the next step reaches its successor.
    bool IsValid() const { return m_current || (m_next && !m_previous); }
    bool IsRegistered() const { return m_registered; }
    Node* GetNode() const { return m_current; }
    operator CGUIListIterator<T>() const { return CGUIListIterator<T>(m_current); }

    T& operator*() const
    {
        if (!m_current)
            throw 0;
        return m_current->value;
    }
    T* operator->() const { return &**this; }

    // Without a current node (it was erased) the step goes to the erased node's neighbour.
    CGUIListSafeIterator& operator++()
    {
        SetCurrent(m_current ? m_current->next : m_next);
        return *this;
    }
    CGUIListSafeIterator& operator--()
    {
        SetCurrent(m_current ? m_current->previous : m_previous);
        return *this;
    }
    void operator++(int) { ++*this; }
    void operator--(int) { --*this; }

private:
    friend class CGUIList<T>;

    void SetCurrent(Node* node)
    {
        m_current = node;
        m_next = node ? node->next : nullptr;
        m_previous = node ? node->previous : nullptr;
    }
    void Unregister()
    {
        if (m_list && m_registered)
            m_list->UnregisterIterator(this);
        m_list = nullptr;
    }

    Node* m_current = nullptr;
    CGUIList<T>* m_list = nullptr;
    Node* m_next = nullptr;
    Node* m_previous = nullptr;
    bool m_registered = false;
};

template <class T> class CGUIList {
public:
    using Node = CGUIListNode<T>;
    using Iterator = CGUIListIterator<T>;
    using SafeIterator = CGUIListSafeIterator<T>;

    // What a change did to the node the iterators are told about.
    enum NotifyKind { kErased = 0, kInserted = 1, kCleared = 2, kExchanged = 3 };

    CGUIList() = default;
    CGUIList(const CGUIList&) = delete;
    CGUIList& operator=(const CGUIList&) = delete;

    ~CGUIList()
    {
        Clear();
        for (uint32_t i = 0; i < m_iteratorCount; ++i) {
            SafeIterator* it = m_iterators[i];
            if (!it->m_registered) {
                gui_list_detail::ReportInconsistency(
                    "CGUIList::~CGUIList: An iterator in the list is not registered.\n");
                continue;
            }
            // Its own destruction later must leave this dead list alone.
            it->m_registered = false;
            it->m_list = nullptr;
        }
        delete[] m_iterators;
    }

    uint32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    Iterator GetFirst() const { return Iterator(m_first); }
    Iterator GetLast() const { return Iterator(m_last); }

    void PushBack(const T& value) { Link(new Node{nullptr, m_last, value}); }
    void PushFront(const T& value) { Link(new Node{m_first, nullptr, value}); }
    // False when the position has no node.
    bool InsertAfter(const T& value, const Iterator& position)
    {
        Node* at = position.GetNode();
        if (!at)
            return false;
        Link(new Node{at->next, at, value});
        return true;
    }
    bool InsertBefore(const T& value, const Iterator& position)
    {
        Node* at = position.GetNode();
        if (!at)
            return false;
        Link(new Node{at, at->previous, value});
        return true;
    }

    Iterator Find(const T& value) const
    {
        for (Node* node = m_first; node; node = node->next)
            if (node->value == value)
                return Iterator(node);
        return Iterator();
    }
    bool Contains(const T& value) const { return Find(value).IsValid(); }

    // The position must be on a node of this list.
    bool Erase(const Iterator& position)
    {
        Node* node = position.GetNode();
        if (!node || !m_first)
            return false;
        (node->previous ? node->previous->next : m_first) = node->next;
        (node->next ? node->next->previous : m_last) = node->previous;
        --m_count;
        m_cursor = nullptr;
        UpdateIterators(node, kErased);
        delete node;
        return true;
    }
    bool Remove(const T& value) { return Erase(Find(value)); }
    // The iterator keeps no current node; its next step reaches the erased node's successor.
    bool EraseAt(SafeIterator& position)
    {
        if (position.m_list != this)
            return false;
        const bool erased = Erase(position);
        position.m_current = nullptr;
        return erased;
    }

    void Clear()
    {
        for (Node* node = m_first; node;) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        m_first = m_last = m_cursor = nullptr;
        m_count = 0;
        UpdateIterators(nullptr, kCleared);
    }

    // Exchanges values, not nodes: every walk keeps its place and direction.
    bool SwapValues(const Iterator& a, const Iterator& b)
    {
        if (!a.IsValid() || !b.IsValid())
            return false;
        using std::swap;
        swap(a.GetNode()->value, b.GetNode()->value);
        return true;
    }

    // Value at a 0-based index, or null beyond the last. The walk starts from whichever of
    // the two ends and the cursor is nearest, so a loop over the indexes steps one node each.
    T* GetAt(uint32_t index)
    {
        if (index >= m_count)
            return nullptr;
        const uint32_t fromLast = m_count - 1 - index;
        const uint32_t fromCursor = !m_cursor               ? UINT32_MAX
                                    : index > m_cursorIndex ? index - m_cursorIndex
                                                            : m_cursorIndex - index;
        if (fromCursor > index || fromCursor > fromLast) {
            if (index <= fromLast) {
                m_cursor = m_first;
                m_cursorIndex = 0;
            } else {
                m_cursor = m_last;
                m_cursorIndex = m_count - 1;
            }
        }
        for (; m_cursorIndex < index; ++m_cursorIndex)
            m_cursor = m_cursor->next;
        for (; m_cursorIndex > index; --m_cursorIndex)
            m_cursor = m_cursor->previous;
        return &m_cursor->value;
    }

    void RegisterIterator(SafeIterator* iterator)
    {
        if (m_iteratorCount == m_iteratorCapacity) {
            auto** grown = new SafeIterator*[m_iteratorCapacity + kIteratorGrowth];
            for (uint32_t i = 0; i < m_iteratorCount; ++i)
                grown[i] = m_iterators[i];
            delete[] m_iterators;
            m_iterators = grown;
            m_iteratorCapacity += kIteratorGrowth;
        }
        m_iterators[m_iteratorCount++] = iterator;
        iterator->m_registered = true;
        iterator->m_list = this;
    }

    void UnregisterIterator(SafeIterator* iterator)
    {
        for (uint32_t i = 0; i < m_iteratorCount; ++i) {
            if (m_iterators[i] != iterator)
                continue;
            if (!iterator->m_registered)
                gui_list_detail::ReportInconsistency(
                    "CGUIList::UnregisterIterator: The iterator is not flagged as registered.\n");
            for (uint32_t j = i + 1; j < m_iteratorCount; ++j)
                m_iterators[j - 1] = m_iterators[j];
            --m_iteratorCount;
            iterator->m_registered = false;
            return;
        }
        gui_list_detail::ReportInconsistency("CGUIList::UnregisterIterator: The iterator is not in the list.\n");
        iterator->m_registered = false;
    }

    // Corrects every registered iterator for a change at node (none for kCleared).
    void UpdateIterators(Node* node, NotifyKind kind)
    {
        for (uint32_t i = 0; i < m_iteratorCount; ++i) {
            SafeIterator& it = *m_iterators[i];
            switch (kind) {
            case kErased:
                if (it.m_current == node) {
                    it.m_current = nullptr;
                    it.m_next = node->next;
                    it.m_previous = node->previous;
                } else {
                    if (it.m_next == node)
                        it.m_next = node->next;
                    if (it.m_previous == node)
                        it.m_previous = node->previous;
                }
                break;
            case kInserted:
                if (it.m_current) {
                    if (it.m_current == node->next)
                        it.m_previous = node;
                    if (it.m_current == node->previous)
                        it.m_next = node;
                } else if ((it.m_next || it.m_previous) && it.m_next == node->next && it.m_previous == node->previous) {
                    // It stood in the gap the node now fills.
                    it.m_current = node;
                }
                break;
            case kCleared:
                it.m_current = it.m_next = it.m_previous = nullptr;
                break;
            case kExchanged:
                std::swap(it.m_next, it.m_previous);
                break;
            }
        }
    }

private:
    static constexpr uint32_t kIteratorGrowth = 5;

    // Links a node whose next and previous are already set.
    void Link(Node* node)
    {
        (node->previous ? node->previous->next : m_first) = node;
        (node->next ? node->next->previous : m_last) = node;
        ++m_count;
        m_cursor = nullptr;
        UpdateIterators(node, kInserted);
    }

    Node* m_first = nullptr;
    Node* m_last = nullptr;
    Node* m_cursor = nullptr; // index walks: node at m_cursorIndex, none after a change
    uint32_t m_cursorIndex = 0;
    uint32_t m_count = 0;
    SafeIterator** m_iterators = nullptr;
    uint32_t m_iteratorCount = 0;
    uint32_t m_iteratorCapacity = 0;
};

// The tool's own doubly linked list with head and tail sentinel nodes: the
// option bag of a parsed command, the members and elements of report
// documents, lists of integers.
#ifndef QOV_CLI_SERVICES_LINKEDLIST_H
#define QOV_CLI_SERVICES_LINKEDLIST_H

#include <cstddef>
#include <cstdint>
#include <utility>

#include "cli/services/SmallBlocks.h"

template <class T>
class LinkedList {
    struct Node {
        Node() : value{} {}
        template <class V>
        explicit Node(V&& from) : value(static_cast<V&&>(from)) {}
        template <class... Args>
        explicit Node(std::in_place_t, Args&&... args) : value(static_cast<Args&&>(args)...) {}

        Node* next = nullptr;
        Node* prev = nullptr;
        T value;

        // Nodes and sentinels are small blocks (SmallBlocks.h).
        static void* operator new(std::size_t size) { return smallblocks::take(size); }
        static void operator delete(void* block, std::size_t size) { smallblocks::give(block, size); }
    };
    // The head and tail sentinels of one list, taken in one allocation.
    struct Sentinels {
        Node head;
        Node tail;

        static void* operator new(std::size_t size) { return smallblocks::take(size); }
        static void operator delete(void* block, std::size_t size) { smallblocks::give(block, size); }
    };

    template <class Ref>
    class IteratorT {
    public:
        IteratorT() = default;
        explicit IteratorT(Node* node) : node_(node) {}
        // A const iterator can be made from a mutable one.
        template <class R>
        IteratorT(const IteratorT<R>& other) : node_(other.node()) {}

        bool operator==(const IteratorT& other) const { return node_ == other.node_; }
        bool operator!=(const IteratorT& other) const { return node_ != other.node_; }
        IteratorT& operator++() {
            if (node_ != nullptr && node_->next != nullptr)
                node_ = node_->next;
            return *this;
        }
        IteratorT operator++(int) {
            IteratorT before = *this;
            ++*this;
            return before;
        }
        void advance(std::int32_t steps) {
            for (std::int32_t i = 0; i < steps && !isEnd(); ++i)
                ++*this;
        }
        bool isEnd() const { return node_ == nullptr || node_->next == nullptr; }
        // On the tail sentinel: the type's shared default value.
        Ref operator*() const { return isEnd() ? defaultValue() : node_->value; }
        auto operator->() const { return &**this; }
        Node* node() const { return node_; }

    private:
        Node* node_ = nullptr;
    };

public:
    using Iterator = IteratorT<T&>;
    using ConstIterator = IteratorT<const T&>;

    LinkedList() { initSentinels(); }
    LinkedList(const LinkedList& other) : LinkedList() { *this = other; }
    // Takes the other list's nodes; the other list is left empty.
    LinkedList(LinkedList&& other) noexcept : LinkedList() { swapNodes(other); }
    LinkedList& operator=(LinkedList&& other) noexcept {
        if (this != &other) {
            clear();
            swapNodes(other);
        }
        return *this;
    }
    LinkedList& operator=(const LinkedList& other) {
        if (this == &other)
            return *this;
        clear();
        for (Node* n = other.head_->next; n != other.tail_; n = n->next)
            pushBack(n->value);
        return *this;
    }
    ~LinkedList() {
        clear();
        delete sentinels_;
    }

    bool isEmpty() const { return head_->next == tail_; }
    std::int32_t size() const { return count_; }
    bool found() const { return found_ != 0; }

    Iterator begin() { return Iterator(head_->next); }
    Iterator end() { return Iterator(tail_); }
    Iterator beforeBegin() { return Iterator(head_); }
    ConstIterator begin() const { return ConstIterator(head_->next); }
    ConstIterator end() const { return ConstIterator(tail_); }
    ConstIterator beforeBegin() const { return ConstIterator(head_); }

    void pushBack(const T& value) { linkAfter(tail_->prev, value); }
    void pushBack(T&& value) { linkAfter(tail_->prev, static_cast<T&&>(value)); }
    void pushFront(const T& value) { linkAfter(head_, value); }

    // Links a copy of value after position and answers find(value).
    Iterator insert(const T& value, Iterator position) {
        Node* at = position.node();
        if (at == nullptr || at == tail_)
            pushBack(value);
        else
            linkAfter(at, value);
        return find(value);
    }

    // Links a copy of value after position and answers the new element.
    Iterator insertAfter(const T& value, Iterator position) {
        Node* at = position.node();
        if (at == nullptr || at == tail_)
            at = tail_->prev;
        return Iterator(linkAfter(at, value));
    }
    Iterator insertAfter(T&& value, Iterator position) {
        Node* at = position.node();
        if (at == nullptr || at == tail_)
            at = tail_->prev;
        return Iterator(linkAfter(at, static_cast<T&&>(value)));
    }

    // Links a value built from args after position and answers it.
    template <class... Args>
    Iterator emplaceAfter(Iterator position, Args&&... args) {
        Node* at = position.node();
        if (at == nullptr || at == tail_)
            at = tail_->prev;
        return Iterator(linkNode(at, new Node(std::in_place, static_cast<Args&&>(args)...)));
    }

    // The first element for which match answers true, or end(); the walk
    // follows the nodes directly and records nothing.
    template <class Match>
    Iterator findIf(const Match& match) {
        for (Node* n = head_->next; n != tail_; n = n->next)
            if (match(n->value))
                return Iterator(n);
        return end();
    }
    template <class Match>
    ConstIterator findIf(const Match& match) const {
        for (Node* n = head_->next; n != tail_; n = n->next)
            if (match(static_cast<const T&>(n->value)))
                return ConstIterator(n);
        return end();
    }

    Iterator find(const T& value) {
        Node* n = search(value);
        return n != nullptr ? Iterator(n) : end();
    }
    ConstIterator find(const T& value) const {
        Node* n = search(value);
        return n != nullptr ? ConstIterator(n) : end();
    }

    bool remove(const T& value) {
        Node* n = search(value);
        if (n == nullptr)
            return false;
        unlink(n);
        return true;
    }

    // Unlinks the element at position; answers the position after it.
    Iterator erase(Iterator position) {
        Node* n = position.node();
        if (n == nullptr || n == head_ || n == tail_)
            return end();
        Node* after = n->next;
        unlink(n);
        return Iterator(after);
    }

    // Unlinks by node rather than by value, so values that do not compare
    // equal to themselves (NaN) cannot stall it.
    void clear() {
        while (head_->next != tail_)
            unlink(head_->next);
    }

    void extendTo(std::int32_t index) {
        while (count_ <= index)
            pushBack(T{});
    }

    // On a non-empty list an index past the end first extends the list; on
    // an empty list the shared default value is answered.
    T& at(std::int32_t index) {
        if (count_ > 0 && index >= count_)
            extendTo(index);
        Iterator it = beforeBegin();
        it.advance(index + 1);
        return *it;
    }

    static T& defaultValue() {
        static T value{};
        return value;
    }

private:
    void initSentinels() {
        sentinels_ = new Sentinels;
        head_ = &sentinels_->head;
        tail_ = &sentinels_->tail;
        head_->next = tail_;
        tail_->prev = head_;
    }

    void swapNodes(LinkedList& other) {
        Sentinels* sentinels = sentinels_;
        Node* head = head_;
        Node* tail = tail_;
        const std::int32_t count = count_;
        sentinels_ = other.sentinels_;
        head_ = other.head_;
        tail_ = other.tail_;
        count_ = other.count_;
        other.sentinels_ = sentinels;
        other.head_ = head;
        other.tail_ = tail;
        other.count_ = count;
    }

    // The new node is built from the value directly (copied or moved), not
    // made empty first and assigned.
    template <class V>
    Node* linkAfter(Node* at, V&& value) {
        return linkNode(at, new Node(static_cast<V&&>(value)));
    }

    Node* linkNode(Node* at, Node* n) {
        n->prev = at;
        n->next = at->next;
        at->next->prev = n;
        at->next = n;
        ++count_;
        return n;
    }

    void unlink(Node* n) {
        n->prev->next = n->next;
        n->next->prev = n->prev;
        delete n;
        --count_;
    }

    Node* search(const T& value) const {
        for (Node* n = head_->next; n != tail_; n = n->next) {
            if (n->value == value) {
                found_ = 1;
                return n;
            }
        }
        found_ = 0;
        return nullptr;
    }

    mutable std::uint8_t found_ = 0;
    std::int32_t count_ = 0;
    Sentinels* sentinels_ = nullptr;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
};

#endif

// The tool's own growable array list (16-bit count), used for every list that
// crosses an interface, and an index iterator over it.
#ifndef QOV_CLI_SERVICES_ARRAYLIST_H
#define QOV_CLI_SERVICES_ARRAYLIST_H

#include <cstdint>
#include <cstdlib>
#include <type_traits>

template <class T>
class List {
public:
    virtual ~List() = default;
    virtual T get(std::uint16_t index) const = 0;
    virtual void add(T value) = 0;
    virtual void sort(int (*compare)(const void*, const void*)) = 0;
    virtual void remove(std::uint16_t index) = 0;

    std::uint16_t getCount() const { return count_; }
    std::uint16_t size() const { return count_; }
    T at(std::uint16_t index) const { return get(index); }

protected:
    std::uint16_t count_ = 0;
    std::uint16_t capacity_ = 0;
};

// Holds elements by value; where T is a pointer the objects pointed to belong
// to whoever filled the list and are never destroyed by it.
template <class T>
class ArrayList : public List<T> {
public:
    static constexpr std::uint16_t kMaxCount = 0xFFFF;
    static constexpr std::uint16_t kGrowth = 4;

    explicit ArrayList(std::uint16_t capacity = 0) {
        if (capacity > 0) {
            items_ = new T[capacity];
            if (items_ != nullptr)
                this->capacity_ = capacity;
        }
    }

    // Copies hold their own items array, so two lists never free one array.
    ArrayList(const ArrayList& other) : List<T>() { copyFrom(other); }
    ArrayList& operator=(const ArrayList& other) {
        if (this != &other) {
            delete[] items_;
            items_ = nullptr;
            this->count_ = 0;
            this->capacity_ = 0;
            copyFrom(other);
        }
        return *this;
    }

    ~ArrayList() override { delete[] items_; }

    // No bound check: callers pass an index below the count.
    T get(std::uint16_t index) const override { return items_[index]; }

    // Grows by 4 slots when full. A list at its 16-bit limit, or one whose
    // growth cannot be allocated, keeps its elements and drops the value.
    void add(T value) override {
        if (this->count_ == this->capacity_) {
            if (this->capacity_ > kMaxCount - kGrowth)
                return;
            std::uint16_t grown = static_cast<std::uint16_t>(this->capacity_ + kGrowth);
            T* fresh = new T[grown];
            if (fresh == nullptr)
                return;
            for (std::uint32_t i = 0; i < this->count_; ++i)
                fresh[i] = items_[i];
            delete[] items_;
            items_ = fresh;
            this->capacity_ = grown;
        }
        items_[this->count_] = value;
        ++this->count_;
    }

    void sort(int (*compare)(const void*, const void*)) override {
        static_assert(std::is_trivially_copyable_v<T>, "qsort moves elements bytewise");
        if (this->count_ > 1)
            std::qsort(items_, this->count_, sizeof(T), compare);
    }

    void remove(std::uint16_t index) override {
        if (index >= this->count_)
            return;
        for (std::uint32_t i = index; i + 1 < this->count_; ++i)
            items_[i] = items_[i + 1];
        --this->count_;
    }

    std::uint16_t getCapacity() const { return this->capacity_; }

    // True when value occurs at an index from first to last (last clipped to
    // the end of the list).
    bool contains(T value, std::uint16_t first, std::uint16_t last) const {
        if (first >= this->count_ || last < first)
            return false;
        if (last >= this->count_)
            last = static_cast<std::uint16_t>(this->count_ - 1);
        for (std::uint32_t i = first; i <= last; ++i)
            if (items_[i] == value)
                return true;
        return false;
    }

    // With unique set, a value already in the list is not added again.
    void add(T value, bool unique) {
        if (unique && contains(value, 0, kMaxCount))
            return;
        add(value);
    }

private:
    void copyFrom(const ArrayList& other) {
        if (other.capacity_ == 0)
            return;
        items_ = new T[other.capacity_];
        if (items_ == nullptr)
            return;
        this->capacity_ = other.capacity_;
        for (std::uint32_t i = 0; i < other.count_; ++i)
            items_[i] = other.items_[i];
        this->count_ = other.count_;
    }

    T* items_ = nullptr;
};

// Walks an ArrayList by index. The position is wider than the list's count,
// so stepping past the last element of any list ends the walk.
template <class T>
class ArrayListIterator {
public:
    ArrayListIterator(const ArrayList<T>* list, std::uint32_t start = 0)
        : list_(list), index_(start) {}
    virtual ~ArrayListIterator() = default;

    void first() { index_ = 0; }
    void next() { ++index_; }
    T currentItem() const { return list_->get(static_cast<std::uint16_t>(index_)); }
    bool isDone() const { return list_ == nullptr || index_ >= list_->getCount(); }
    std::uint32_t position() const { return index_; }

private:
    const ArrayList<T>* list_;
    std::uint32_t index_;
};

#endif

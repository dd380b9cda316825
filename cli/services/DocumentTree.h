// The report document tree: objects (named members in insertion order),
// arrays, texts, integers, floating-point numbers, truth values and null.
// Reports are built in memory and printed whole by a report writer.
//
// Nothing here throws. A wrong-kind access through a mutable element
// replaces its value; read-only misuse prints a message on standard output
// and answers a stand-in value.
#ifndef QOV_CLI_SERVICES_DOCUMENTTREE_H
#define QOV_CLI_SERVICES_DOCUMENTTREE_H

#include <cstdint>
#include <string>

#include "cli/services/LinkedList.h"

namespace json {

// A scalar with a display flag that the text writer reads:
// text 1 = block text (own line, broken every 48 characters);
// integer 1 = hexadecimal; floating-point 2 = no decimals.
template <class T>
class TrivialType_T {
public:
    TrivialType_T() : value_(), display_(0) {}
    TrivialType_T(const T& value) : value_(value), display_(0) {}
    TrivialType_T(const T& value, int display) : value_(value), display_(display) {}

    T& value() { return value_; }
    const T& value() const { return value_; }
    int displayFlag() const { return display_; }

private:
    T value_;
    std::int32_t display_;
};

class Null {};
class Array;
class Object;

class ConstVisitor {
public:
    virtual ~ConstVisitor() = default;
    virtual void visit(const Array&) = 0;
    virtual void visit(const Object&) = 0;
    virtual void visit(const TrivialType_T<long>&) = 0;
    virtual void visit(const TrivialType_T<double>&) = 0;
    virtual void visit(const TrivialType_T<std::string>&) = 0;
    virtual void visit(const TrivialType_T<bool>&) = 0;
    virtual void visit(const Null&) = 0;
};

class Visitor {
public:
    virtual ~Visitor() = default;
    virtual void visit(Array&) = 0;
    virtual void visit(Object&) = 0;
    virtual void visit(TrivialType_T<long>&) = 0;
    virtual void visit(TrivialType_T<double>&) = 0;
    virtual void visit(TrivialType_T<std::string>&) = 0;
    virtual void visit(TrivialType_T<bool>&) = 0;
    virtual void visit(Null&) = 0;
};

// One value of one kind, held by value: copying an element copies the whole
// subtree below it. A default element holds null.
class UnknownElement {
public:
    class Imp;

    UnknownElement();
    UnknownElement(const Null&);
    UnknownElement(const TrivialType_T<bool>&);
    UnknownElement(const TrivialType_T<double>&);
    UnknownElement(const TrivialType_T<long>&);
    UnknownElement(const TrivialType_T<std::string>&);
    UnknownElement(const Array&);
    UnknownElement(const Object&);
    // Moving takes the tree (or the text) over without copying it; the
    // value moved from is left empty.
    UnknownElement(TrivialType_T<std::string>&&);
    UnknownElement(Array&&);
    UnknownElement(Object&&);
    UnknownElement(const UnknownElement& other);
    UnknownElement(UnknownElement&& other) noexcept;
    ~UnknownElement();
    UnknownElement& operator=(const UnknownElement& other);
    UnknownElement& operator=(UnknownElement&& other) noexcept;

    // Mutable conversions install a default value of the requested kind when
    // the element holds another kind.
    operator Object&();
    operator Array&();
    operator TrivialType_T<std::string>&();
    operator TrivialType_T<long>&();
    operator TrivialType_T<double>&();
    operator TrivialType_T<bool>&();
    operator Null&();

    // Read-only conversions of another kind print "\nBad Cast" and answer a
    // shared default value of the requested kind.
    operator const Object&() const;
    operator const Array&() const;
    operator const TrivialType_T<std::string>&() const;
    operator const TrivialType_T<long>&() const;
    operator const TrivialType_T<double>&() const;
    operator const TrivialType_T<bool>&() const;
    operator const Null&() const;

    void accept(ConstVisitor& visitor) const;
    void accept(Visitor& visitor);

    // Objects equal every object and arrays every array; display flags are
    // not compared.
    bool operator==(const UnknownElement& other) const;
    bool operator!=(const UnknownElement& other) const { return !(*this == other); }

    UnknownElement& operator[](const std::string& name);
    const UnknownElement& operator[](const std::string& name) const;
    UnknownElement& operator[](std::size_t index);
    const UnknownElement& operator[](std::size_t index) const;

    // Text form used by the text writer: the text and its alignment
    // (1 left, 2 right). Integers below 0 show as 255.
    class const_toStringVisitor : public ConstVisitor {
    public:
        void visit(const Array&) override;
        void visit(const Object&) override;
        void visit(const TrivialType_T<long>&) override;
        void visit(const TrivialType_T<double>&) override;
        void visit(const TrivialType_T<std::string>&) override;
        void visit(const TrivialType_T<bool>&) override;
        void visit(const Null&) override;

        std::string text;
        std::int32_t alignment = 0;
    };

private:
    template <class X>
    X& convertTo();
    template <class X>
    const X& convertTo() const;

    Imp* imp_;
};

class Array {
public:
    using iterator = LinkedList<UnknownElement>::Iterator;
    using const_iterator = LinkedList<UnknownElement>::ConstIterator;

    std::int32_t size() const { return elements_.size(); }
    bool isEmpty() const { return elements_.isEmpty(); }
    iterator begin() { return elements_.begin(); }
    iterator end() { return elements_.end(); }
    const_iterator begin() const { return elements_.begin(); }
    const_iterator end() const { return elements_.end(); }

    // Appends a copy of element (or the element moved in); answers the new
    // element.
    iterator insert(const UnknownElement& element);
    iterator insert(UnknownElement&& element);
    // Extends the array with null elements up to index when it is shorter.
    UnknownElement& operator[](std::size_t index);
    // Past the end: prints "\nArray out of bounds" and answers the last element.
    const UnknownElement& operator[](std::size_t index) const;
    iterator erase(iterator position);
    void clear();

private:
    LinkedList<UnknownElement> elements_;
};

class Object {
public:
    struct Member {
        Member() = default;
        Member(const std::string& memberName, const UnknownElement& memberElement)
            : name(memberName), element(memberElement) {}
        Member(const std::string& memberName, UnknownElement&& memberElement)
            : name(memberName), element(static_cast<UnknownElement&&>(memberElement)) {}
        bool operator==(const Member& other) const {
            return name == other.name && element == other.element;
        }

        std::string name;
        UnknownElement element;
    };

    using iterator = LinkedList<Member>::Iterator;
    using const_iterator = LinkedList<Member>::ConstIterator;

    std::int32_t size() const { return members_.size(); }
    bool isEmpty() const { return members_.isEmpty(); }
    iterator begin() { return members_.begin(); }
    iterator end() { return members_.end(); }
    const_iterator begin() const { return members_.begin(); }
    const_iterator end() const { return members_.end(); }

    iterator find(const std::string& name);
    const_iterator find(const std::string& name) const;
    // A name already present (other than "Legacy Message") prints
    // "\nObject member already exists" and inserts nothing.
    iterator insert(const Member& member, iterator position);
    iterator insert(Member&& member, iterator position);
    iterator insert(const Member& member) { return insert(member, end()); }
    iterator insert(Member&& member) { return insert(static_cast<Member&&>(member), end()); }
    // The member's element, appended as null when missing; "Legacy Message"
    // always appends a new member.
    UnknownElement& operator[](const std::string& name);
    // Missing: prints "\nObject member not found" and answers the last
    // member's element.
    const UnknownElement& operator[](const std::string& name) const;
    void appendMembers(const Object& other);
    iterator erase(iterator position);
    void clear();

private:
    LinkedList<Member> members_;
};

// The member name that may occur any number of times in one object.
inline constexpr const char* kLegacyMessage = "Legacy Message";

}  // namespace json

#endif

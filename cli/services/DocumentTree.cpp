#include "cli/services/DocumentTree.h"

#include <cstdio>

#include "cli/services/SmallBlocks.h"

namespace json {

namespace {

// Tree messages go straight to standard output, outside the report.
void treeMessage(const char* text) { std::puts(text); }

template <class X>
bool sameValue(const X& a, const X& b) {
    return a.value() == b.value();
}
template <>
bool sameValue(const Array&, const Array&) {
    return true;
}
template <>
bool sameValue(const Object&, const Object&) {
    return true;
}
template <>
bool sameValue(const Null&, const Null&) {
    return true;
}

class CastVisitor : public Visitor {
public:
    void visit(Array&) override {}
    void visit(Object&) override {}
    void visit(TrivialType_T<long>&) override {}
    void visit(TrivialType_T<double>&) override {}
    void visit(TrivialType_T<std::string>&) override {}
    void visit(TrivialType_T<bool>&) override {}
    void visit(Null&) override {}
};

template <class X>
class CastVisitor_T : public CastVisitor {
public:
    using CastVisitor::visit;
    void visit(X& value) override { target = &value; }
    X* target = nullptr;
};

class ConstCastVisitor : public ConstVisitor {
public:
    void visit(const Array&) override {}
    void visit(const Object&) override {}
    void visit(const TrivialType_T<long>&) override {}
    void visit(const TrivialType_T<double>&) override {}
    void visit(const TrivialType_T<std::string>&) override {}
    void visit(const TrivialType_T<bool>&) override {}
    void visit(const Null&) override {}
};

template <class X>
class ConstCastVisitor_T : public ConstCastVisitor {
public:
    using ConstCastVisitor::visit;
    void visit(const X& value) override { target = &value; }
    const X* target = nullptr;
};

}  // namespace

class UnknownElement::Imp {
public:
    constexpr Imp() = default;
    virtual ~Imp() = default;
    // Values are small blocks (SmallBlocks.h); the deleting destructor gives
    // each back with its own type's size.
    static void* operator new(std::size_t size) { return smallblocks::take(size); }
    static void operator delete(void* block, std::size_t size) { smallblocks::give(block, size); }
    virtual Imp* clone() const = 0;
    virtual bool compare(const Imp& other) const = 0;
    virtual void accept(ConstVisitor& visitor) const = 0;
    virtual void accept(Visitor& visitor) = 0;
};

namespace {

template <class X>
class Imp_T : public UnknownElement::Imp {
public:
    explicit constexpr Imp_T(const X& value) : value_(value) {}
    explicit constexpr Imp_T(X&& value) : value_(static_cast<X&&>(value)) {}
    Imp* clone() const override;
    bool compare(const Imp& other) const override {
        ConstCastVisitor_T<X> cast;
        other.accept(cast);
        return cast.target != nullptr && sameValue(value_, *cast.target);
    }
    void accept(ConstVisitor& visitor) const override { visitor.visit(value_); }
    void accept(Visitor& visitor) override { visitor.visit(value_); }

private:
    X value_;
};

UnknownElement::Imp* nullImp();

template <class X>
UnknownElement::Imp* Imp_T<X>::clone() const {
    return new Imp_T<X>(value_);
}

template <>
UnknownElement::Imp* Imp_T<Null>::clone() const {
    return nullImp();
}

// Every null element shares one value that is never freed: a null holds
// nothing to change, and elements become null on every move, so a null costs
// no allocation. The holder is filled at compile time and never destroyed,
// so elements of static lifetime may end in any order.
union SharedNull {
    constexpr SharedNull() : imp(Null()) {}
    ~SharedNull() {}
    Imp_T<Null> imp;
};

constinit SharedNull sharedNull;

UnknownElement::Imp* nullImp() { return &sharedNull.imp; }

void release(UnknownElement::Imp* imp) {
    if (imp != nullImp())
        delete imp;
}

}  // namespace

UnknownElement::UnknownElement() : imp_(nullImp()) {}
UnknownElement::UnknownElement(const Null&) : imp_(nullImp()) {}
UnknownElement::UnknownElement(const TrivialType_T<bool>& v) : imp_(new Imp_T<TrivialType_T<bool>>(v)) {}
UnknownElement::UnknownElement(const TrivialType_T<double>& v)
    : imp_(new Imp_T<TrivialType_T<double>>(v)) {}
UnknownElement::UnknownElement(const TrivialType_T<long>& v) : imp_(new Imp_T<TrivialType_T<long>>(v)) {}
UnknownElement::UnknownElement(const TrivialType_T<std::string>& v)
    : imp_(new Imp_T<TrivialType_T<std::string>>(v)) {}
UnknownElement::UnknownElement(const Array& v) : imp_(new Imp_T<Array>(v)) {}
UnknownElement::UnknownElement(const Object& v) : imp_(new Imp_T<Object>(v)) {}
UnknownElement::UnknownElement(TrivialType_T<std::string>&& v)
    : imp_(new Imp_T<TrivialType_T<std::string>>(static_cast<TrivialType_T<std::string>&&>(v))) {}
UnknownElement::UnknownElement(Array&& v) : imp_(new Imp_T<Array>(static_cast<Array&&>(v))) {}
UnknownElement::UnknownElement(Object&& v) : imp_(new Imp_T<Object>(static_cast<Object&&>(v))) {}
UnknownElement::UnknownElement(const UnknownElement& other) : imp_(other.imp_->clone()) {}
UnknownElement::UnknownElement(UnknownElement&& other) noexcept : imp_(other.imp_) {
    other.imp_ = nullImp();
}
UnknownElement::~UnknownElement() { release(imp_); }

// The clone is taken before the old value goes, so assigning an element from
// itself or from a value nested inside it leaves a valid copy.
UnknownElement& UnknownElement::operator=(const UnknownElement& other) {
    Imp* fresh = other.imp_->clone();
    release(imp_);
    imp_ = fresh;
    return *this;
}

// The other element's value is taken before the old value goes, so moving
// from a value nested inside this element leaves that value here.
UnknownElement& UnknownElement::operator=(UnknownElement&& other) noexcept {
    if (&other == this)
        return *this;
    Imp* taken = other.imp_;
    other.imp_ = nullImp();
    release(imp_);
    imp_ = taken;
    return *this;
}

template <class X>
X& UnknownElement::convertTo() {
    CastVisitor_T<X> cast;
    imp_->accept(cast);
    if (cast.target == nullptr) {
        *this = UnknownElement(X());
        imp_->accept(cast);
    }
    return *cast.target;
}

template <class X>
const X& UnknownElement::convertTo() const {
    ConstCastVisitor_T<X> cast;
    imp_->accept(cast);
    if (cast.target == nullptr) {
        treeMessage("\nBad Cast");
        static const X standIn{};
        return standIn;
    }
    return *cast.target;
}

UnknownElement::operator Object&() { return convertTo<Object>(); }
UnknownElement::operator Array&() { return convertTo<Array>(); }
UnknownElement::operator TrivialType_T<std::string>&() { return convertTo<TrivialType_T<std::string>>(); }
UnknownElement::operator TrivialType_T<long>&() { return convertTo<TrivialType_T<long>>(); }
UnknownElement::operator TrivialType_T<double>&() { return convertTo<TrivialType_T<double>>(); }
UnknownElement::operator TrivialType_T<bool>&() { return convertTo<TrivialType_T<bool>>(); }
UnknownElement::operator Null&() { return convertTo<Null>(); }

UnknownElement::operator const Object&() const { return convertTo<Object>(); }
UnknownElement::operator const Array&() const { return convertTo<Array>(); }
UnknownElement::operator const TrivialType_T<std::string>&() const {
    return convertTo<TrivialType_T<std::string>>();
}
UnknownElement::operator const TrivialType_T<long>&() const { return convertTo<TrivialType_T<long>>(); }
UnknownElement::operator const TrivialType_T<double>&() const {
    return convertTo<TrivialType_T<double>>();
}
UnknownElement::operator const TrivialType_T<bool>&() const { return convertTo<TrivialType_T<bool>>(); }
UnknownElement::operator const Null&() const { return convertTo<Null>(); }

void UnknownElement::accept(ConstVisitor& visitor) const {
    static_cast<const Imp*>(imp_)->accept(visitor);
}
void UnknownElement::accept(Visitor& visitor) { imp_->accept(visitor); }

bool UnknownElement::operator==(const UnknownElement& other) const { return imp_->compare(*other.imp_); }

UnknownElement& UnknownElement::operator[](const std::string& name) {
    return convertTo<Object>()[name];
}
const UnknownElement& UnknownElement::operator[](const std::string& name) const {
    return convertTo<Object>()[name];
}
UnknownElement& UnknownElement::operator[](std::size_t index) { return convertTo<Array>()[index]; }
const UnknownElement& UnknownElement::operator[](std::size_t index) const {
    return convertTo<Array>()[index];
}

// ---- text form

void UnknownElement::const_toStringVisitor::visit(const Array&) {
    text = "<Array>";
    alignment = 1;
}
void UnknownElement::const_toStringVisitor::visit(const Object&) {
    text = "<Object>";
    alignment = 1;
}
void UnknownElement::const_toStringVisitor::visit(const Null&) {
    text = "<Null>";
    alignment = 1;
}
void UnknownElement::const_toStringVisitor::visit(const TrivialType_T<bool>& v) {
    text = v.value() ? "true" : "false";
    alignment = 1;
}
void UnknownElement::const_toStringVisitor::visit(const TrivialType_T<std::string>& v) {
    text = v.value();
    alignment = 1;
}
void UnknownElement::const_toStringVisitor::visit(const TrivialType_T<long>& v) {
    char work[265];
    // Integers are 32-bit report values; a negative one shows as 255.
    std::int32_t value = static_cast<std::int32_t>(v.value());
    if (value < 0)
        std::snprintf(work, sizeof(work), "%ld", 255L);
    else if (v.displayFlag() == 1)
        std::snprintf(work, sizeof(work), "0x%X", static_cast<unsigned>(value));
    else
        std::snprintf(work, sizeof(work), "%ld", static_cast<long>(value));
    text = work;
    alignment = 2;
}
void UnknownElement::const_toStringVisitor::visit(const TrivialType_T<double>& v) {
    char work[265];
    std::snprintf(work, sizeof(work), v.displayFlag() == 2 ? "%.0lf" : "%.2lf", v.value());
    text = work;
    alignment = 2;
}

// ---- Array

Array::iterator Array::insert(const UnknownElement& element) {
    return elements_.insertAfter(element, elements_.end());
}

Array::iterator Array::insert(UnknownElement&& element) {
    return elements_.insertAfter(static_cast<UnknownElement&&>(element), elements_.end());
}

UnknownElement& Array::operator[](std::size_t index) {
    std::int32_t at = static_cast<std::int32_t>(index);
    if (elements_.size() < at + 1)
        elements_.extendTo(at);
    return elements_.at(at);
}

const UnknownElement& Array::operator[](std::size_t index) const {
    std::int32_t count = elements_.size();
    if (index >= static_cast<std::size_t>(count)) {
        treeMessage("\nArray out of bounds");
        if (count == 0)
            return LinkedList<UnknownElement>::defaultValue();
        index = static_cast<std::size_t>(count - 1);
    }
    const_iterator it = elements_.begin();
    it.advance(static_cast<std::int32_t>(index));
    return *it;
}

Array::iterator Array::erase(iterator position) { return elements_.erase(position); }
void Array::clear() { elements_.clear(); }

// ---- Object

namespace {

bool isLegacyMessage(const std::string& name) {
    constexpr std::size_t length = std::char_traits<char>::length(kLegacyMessage);
    return name.size() == length && name.compare(kLegacyMessage) == 0;
}

}  // namespace

Object::iterator Object::find(const std::string& name) {
    return members_.findIf([&name](const Member& member) { return member.name == name; });
}

Object::const_iterator Object::find(const std::string& name) const {
    return members_.findIf([&name](const Member& member) { return member.name == name; });
}

Object::iterator Object::insert(const Member& member, iterator position) {
    if (!isLegacyMessage(member.name)) {
        iterator existing = find(member.name);
        if (existing != end()) {
            treeMessage("\nObject member already exists");
            return existing;
        }
    }
    return members_.insertAfter(member, position);
}

Object::iterator Object::insert(Member&& member, iterator position) {
    if (!isLegacyMessage(member.name)) {
        iterator existing = find(member.name);
        if (existing != end()) {
            treeMessage("\nObject member already exists");
            return existing;
        }
    }
    return members_.insertAfter(static_cast<Member&&>(member), position);
}

// The name was just looked for, so the new member is linked without the
// look-up insert makes.
UnknownElement& Object::operator[](const std::string& name) {
    iterator it = isLegacyMessage(name) ? end() : find(name);
    if (it == end())
        it = members_.emplaceAfter(end(), name, UnknownElement());
    return it->element;
}

const UnknownElement& Object::operator[](const std::string& name) const {
    const_iterator it = find(name);
    if (it != end())
        return it->element;
    treeMessage("\nObject member not found");
    if (members_.isEmpty())
        return LinkedList<Member>::defaultValue().element;
    const_iterator last = members_.begin();
    last.advance(members_.size() - 1);
    return last->element;
}

void Object::appendMembers(const Object& other) {
    // Copy first: appending an object to itself must end.
    const Object source = other;
    for (const_iterator it = source.begin(); it != source.end(); ++it)
        insert(*it, end());
}

Object::iterator Object::erase(iterator position) { return members_.erase(position); }
void Object::clear() { members_.clear(); }

}  // namespace json

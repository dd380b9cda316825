// Callback functors: plain values that wrap either a plain function or an
// object with one of its member functions. Registries and factories keep
// their creators as such functors; an empty functor marks an empty slot.
#ifndef QOV_CLI_SERVICES_CBFUNCTOR_H
#define QOV_CLI_SERVICES_CBFUNCTOR_H

#include <cstddef>
#include <cstring>

class CBFunctorCore {
public:
    using PlainFunction = void (*)();

    // The empty functor: no object, no function. Constant, so that tables of
    // functors in static storage need no start-up work.
    constexpr CBFunctorCore() : object_(nullptr), callee_{} {}
    // With an object, the member-function pointer's bytes are kept (the rest
    // zero-filled); without one, function is kept.
    CBFunctorCore(const void* object, PlainFunction function, const void* memberFunction,
                  std::size_t size);

    PlainFunction getFunction() const;
    void* getObject() const { return object_; }
    const void* getMemberFunction() const { return callee_; }

    // Room for a pointer to member function of this platform.
    static constexpr std::size_t kCalleeSize = sizeof(void (CBFunctorCore::*)());

private:
    friend bool isSameFunctor(const CBFunctorCore& a, const CBFunctorCore& b);
    friend bool operator<(const CBFunctorCore& a, const CBFunctorCore& b);

    void* object_;
    alignas(void*) unsigned char callee_[kCalleeSize];
};

// Same object and callee bytes, or both without object and the same function.
bool isSameFunctor(const CBFunctorCore& a, const CBFunctorCore& b);
inline bool operator==(const CBFunctorCore& a, const CBFunctorCore& b) { return isSameFunctor(a, b); }
inline bool operator!=(const CBFunctorCore& a, const CBFunctorCore& b) { return !isSameFunctor(a, b); }
// Functors without object first (by function), then by object and callee bytes.
bool operator<(const CBFunctorCore& a, const CBFunctorCore& b);

template <class P1, class RT>
class CBFunctor1wRet : public CBFunctorCore {
public:
    using Translator = RT (*)(const CBFunctorCore&, P1);

    constexpr CBFunctor1wRet() : translator_(nullptr) {}
    RT operator()(P1 p1) const { return translator_(*this, p1); }

protected:
    CBFunctor1wRet(Translator translator, const void* object, PlainFunction function,
                   const void* memberFunction, std::size_t size)
        : CBFunctorCore(object, function, memberFunction, size), translator_(translator) {}

private:
    Translator translator_;
};

template <class P1, class P2, class RT>
class CBFunctor2wRet : public CBFunctorCore {
public:
    using Translator = RT (*)(const CBFunctorCore&, P1, P2);

    constexpr CBFunctor2wRet() : translator_(nullptr) {}
    RT operator()(P1 p1, P2 p2) const { return translator_(*this, p1, p2); }

protected:
    CBFunctor2wRet(Translator translator, const void* object, PlainFunction function,
                   const void* memberFunction, std::size_t size)
        : CBFunctorCore(object, function, memberFunction, size), translator_(translator) {}

private:
    Translator translator_;
};

template <class P1, class RT, class Func>
class CBFunctionTranslator1wRet : public CBFunctor1wRet<P1, RT> {
public:
    explicit CBFunctionTranslator1wRet(Func f)
        : CBFunctor1wRet<P1, RT>(thunk, nullptr, reinterpret_cast<CBFunctorCore::PlainFunction>(f),
                                 nullptr, 0) {}
    static RT thunk(const CBFunctorCore& functor, P1 p1) {
        return (reinterpret_cast<Func>(functor.getFunction()))(p1);
    }
};

template <class P1, class RT, class Callee, class MemFunc>
class CBMemberTranslator1wRet : public CBFunctor1wRet<P1, RT> {
public:
    static_assert(sizeof(MemFunc) <= CBFunctorCore::kCalleeSize);
    CBMemberTranslator1wRet(Callee& callee, const MemFunc& m)
        : CBFunctor1wRet<P1, RT>(thunk, &callee, nullptr, &m, sizeof(MemFunc)) {}
    static RT thunk(const CBFunctorCore& functor, P1 p1) {
        Callee* callee = static_cast<Callee*>(functor.getObject());
        MemFunc m;
        std::memcpy(&m, functor.getMemberFunction(), sizeof(MemFunc));
        return (callee->*m)(p1);
    }
};

template <class P1, class P2, class RT, class Func>
class CBFunctionTranslator2wRet : public CBFunctor2wRet<P1, P2, RT> {
public:
    explicit CBFunctionTranslator2wRet(Func f)
        : CBFunctor2wRet<P1, P2, RT>(thunk, nullptr,
                                     reinterpret_cast<CBFunctorCore::PlainFunction>(f), nullptr,
                                     0) {}
    static RT thunk(const CBFunctorCore& functor, P1 p1, P2 p2) {
        return (reinterpret_cast<Func>(functor.getFunction()))(p1, p2);
    }
};

template <class P1, class P2, class RT, class Callee, class MemFunc>
class CBMemberTranslator2wRet : public CBFunctor2wRet<P1, P2, RT> {
public:
    static_assert(sizeof(MemFunc) <= CBFunctorCore::kCalleeSize);
    CBMemberTranslator2wRet(Callee& callee, const MemFunc& m)
        : CBFunctor2wRet<P1, P2, RT>(thunk, &callee, nullptr, &m, sizeof(MemFunc)) {}
    static RT thunk(const CBFunctorCore& functor, P1 p1, P2 p2) {
        Callee* callee = static_cast<Callee*>(functor.getObject());
        MemFunc m;
        std::memcpy(&m, functor.getMemberFunction(), sizeof(MemFunc));
        return (callee->*m)(p1, p2);
    }
};

// makeFunctor(static_cast<CBFunctor1wRet<P1, RT>*>(nullptr), function) and
// makeFunctor(..., object, &Class::member) build functors; the first
// argument only selects the functor type.
template <class P1, class RT, class TRT, class TP1>
CBFunctionTranslator1wRet<P1, RT, TRT (*)(TP1)> makeFunctor(CBFunctor1wRet<P1, RT>*,
                                                           TRT (*f)(TP1)) {
    return CBFunctionTranslator1wRet<P1, RT, TRT (*)(TP1)>(f);
}

template <class P1, class RT, class Callee, class CallType, class TRT, class TP1>
CBMemberTranslator1wRet<P1, RT, Callee, TRT (CallType::*)(TP1)>
makeFunctor(CBFunctor1wRet<P1, RT>*, Callee& callee, TRT (CallType::*m)(TP1)) {
    using MemFunc = TRT (CallType::*)(TP1);
    return CBMemberTranslator1wRet<P1, RT, Callee, MemFunc>(callee, m);
}

template <class P1, class RT, class Callee, class CallType, class TRT, class TP1>
CBMemberTranslator1wRet<P1, RT, const Callee, TRT (CallType::*)(TP1) const>
makeFunctor(CBFunctor1wRet<P1, RT>*, const Callee& callee,
            TRT (CallType::*m)(TP1) const) {
    using MemFunc = TRT (CallType::*)(TP1) const;
    return CBMemberTranslator1wRet<P1, RT, const Callee, MemFunc>(callee, m);
}

template <class P1, class P2, class RT, class TRT, class TP1, class TP2>
CBFunctionTranslator2wRet<P1, P2, RT, TRT (*)(TP1, TP2)> makeFunctor(CBFunctor2wRet<P1, P2, RT>*,
                                                                     TRT (*f)(TP1, TP2)) {
    return CBFunctionTranslator2wRet<P1, P2, RT, TRT (*)(TP1, TP2)>(f);
}

template <class P1, class P2, class RT, class Callee, class CallType, class TRT, class TP1,
          class TP2>
CBMemberTranslator2wRet<P1, P2, RT, Callee, TRT (CallType::*)(TP1, TP2)>
makeFunctor(CBFunctor2wRet<P1, P2, RT>*, Callee& callee, TRT (CallType::*m)(TP1, TP2)) {
    using MemFunc = TRT (CallType::*)(TP1, TP2);
    return CBMemberTranslator2wRet<P1, P2, RT, Callee, MemFunc>(callee, m);
}

template <class P1, class P2, class RT, class Callee, class CallType, class TRT, class TP1,
          class TP2>
CBMemberTranslator2wRet<P1, P2, RT, const Callee, TRT (CallType::*)(TP1, TP2) const>
makeFunctor(CBFunctor2wRet<P1, P2, RT>*, const Callee& callee,
            TRT (CallType::*m)(TP1, TP2) const) {
    using MemFunc = TRT (CallType::*)(TP1, TP2) const;
    return CBMemberTranslator2wRet<P1, P2, RT, const Callee, MemFunc>(callee, m);
}

#endif

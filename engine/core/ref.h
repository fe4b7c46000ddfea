// Intrusive reference counting. An object starts with no owner; RefPtr and parents retain.
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>

namespace vel {

// The count belongs to one object's address, hence no copying. It is a plain integer, so owners on
// different threads need a lock of their own.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() const { ++refCount_; }
    void release() const {
        assert(refCount_ > 0);
        if (--refCount_ == 0) delete this;
    }
    uint32_t getReferenceCount() const { return refCount_; }

private:
    mutable uint32_t refCount_ = 0;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }

    // Taking o by value covers copy, move and self-assignment. The new object is already retained
    // when the old one is released, as o dies.
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }
    // The member is null before the release runs, so a destructor that looks back here finds no
    // dying object.
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    // A new object has count 0; the RefPtr raises it to 1.
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace vel

#pragma once
// The owner of one reference to a COM interface.
#include <windows.h>
#include <unknwn.h>

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { Reset(); }

    explicit operator bool() const { return p_ != nullptr; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    void Reset() {
        if (p_ != nullptr) p_->Release();
        p_ = nullptr;
    }
    // For the out parameter of CoCreateInstance and QueryInterface: drops what is held first.
    void** Put() {
        Reset();
        return reinterpret_cast<void**>(&p_);
    }

private:
    T* p_ = nullptr;
};

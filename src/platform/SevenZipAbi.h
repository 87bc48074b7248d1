#pragma once

// The binary interface of 7-Zip's shared library (/usr/lib/p7zip/7z.so of Debian's p7zip-full,
// 7-Zip 26.02), declared by this project from the facts established on this machine: the COM-like
// calling convention of the library on Linux x86-64. Used only by SevenZip.cpp.
//
// Layout rules that everything here relies on:
// - an interface is a class whose only data is the vtable pointer; its slots are QueryInterface,
//   AddRef, Release, then the interface's own methods in declaration order. IUnknown7z has no
//   virtual destructor on this build, so none may be declared (it would shift every slot); the
//   destructors are protected and non-virtual instead;
// - every method returns a 32-bit HRESULT; S_FALSE (1) is "success" to SUCCEEDED(), so callers
//   compare with kS_OK;
// - wchar_t is 4 bytes, but the library keeps one UTF-16 code unit per wchar_t.

#include <cstdint>

namespace subvane::sevenzip {

using HRESULT32 = std::int32_t;
using BSTR7z = wchar_t*;
using PROPID7z = std::uint32_t;

inline constexpr HRESULT32 kS_OK = 0;
inline constexpr HRESULT32 kS_FALSE = 1;
inline constexpr HRESULT32 kE_NOTIMPL = static_cast<HRESULT32>(0x80004001u);
inline constexpr HRESULT32 kE_NOINTERFACE = static_cast<HRESULT32>(0x80004002u);
inline constexpr HRESULT32 kE_ABORT = static_cast<HRESULT32>(0x80004004u);
inline constexpr HRESULT32 kE_FAIL = static_cast<HRESULT32>(0x80004005u);
inline constexpr HRESULT32 kE_OUTOFMEMORY = static_cast<HRESULT32>(0x8007000Eu);
inline constexpr HRESULT32 kE_INVALIDARG = static_cast<HRESULT32>(0x80070057u);
// HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK)
inline constexpr HRESULT32 kE_NEGATIVE_SEEK = static_cast<HRESULT32>(0x80070083u);

struct GUID7z {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
    bool operator==(const GUID7z&) const = default;
};
static_assert(sizeof(GUID7z) == 16);

// {23170F69-40C1-278A-0000-00gg00ss0000}
constexpr GUID7z InterfaceId(std::uint8_t group, std::uint8_t sub) {
    return {0x23170F69u, 0x40C1u, 0x278Au, {0x00, 0x00, 0x00, group, 0x00, sub, 0x00, 0x00}};
}

// The 7z archive format's class: {23170F69-40C1-278A-1000-000110070000}.
inline constexpr GUID7z kCLSID_Format7z{
    0x23170F69u, 0x40C1u, 0x278Au, {0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00}};
// IUnknown: {00000000-0000-0000-C000-000000000046}.
inline constexpr GUID7z kIID_IUnknown{0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

inline constexpr GUID7z kIID_IProgress = InterfaceId(0x00, 0x05);
inline constexpr GUID7z kIID_ISequentialInStream = InterfaceId(0x03, 0x01);
inline constexpr GUID7z kIID_ISequentialOutStream = InterfaceId(0x03, 0x02);
inline constexpr GUID7z kIID_IInStream = InterfaceId(0x03, 0x03);
inline constexpr GUID7z kIID_IOutStream = InterfaceId(0x03, 0x04);
inline constexpr GUID7z kIID_ICryptoGetTextPassword = InterfaceId(0x05, 0x10);
inline constexpr GUID7z kIID_ICryptoGetTextPassword2 = InterfaceId(0x05, 0x11);
inline constexpr GUID7z kIID_ISetProperties = InterfaceId(0x06, 0x03);
inline constexpr GUID7z kIID_IArchiveOpenCallback = InterfaceId(0x06, 0x10);
inline constexpr GUID7z kIID_IArchiveExtractCallback = InterfaceId(0x06, 0x20);
inline constexpr GUID7z kIID_IInArchive = InterfaceId(0x06, 0x60);
inline constexpr GUID7z kIID_IArchiveUpdateCallback = InterfaceId(0x06, 0x80);
inline constexpr GUID7z kIID_IOutArchive = InterfaceId(0x06, 0xA0);

// PROPVARIANT: 16 bytes, the type tag, three reserved words, an 8-byte value at offset 8.
enum : std::uint16_t {
    kVT_EMPTY = 0,
    kVT_BSTR = 8,
    kVT_BOOL = 11,
    kVT_UI4 = 19,
    kVT_UI8 = 21,
    kVT_FILETIME = 64,
};
struct FILETIME7z {
    std::uint32_t dwLowDateTime;
    std::uint32_t dwHighDateTime;
};
struct PROPVARIANT7z {
    std::uint16_t vt;
    std::uint16_t wReserved1;
    std::uint16_t wReserved2;
    std::uint16_t wReserved3;
    union {
        std::int16_t boolVal; // VARIANT_BOOL: true is -1
        std::uint32_t ulVal;
        std::uint64_t uhVal;
        BSTR7z bstrVal;
        FILETIME7z filetime;
    };
};
static_assert(sizeof(PROPVARIANT7z) == 16);

// Item property ids.
enum : PROPID7z {
    kpidPath = 3,
    kpidIsDir = 6,
    kpidSize = 7,
    kpidAttrib = 9,
    kpidMTime = 12,
    kpidEncrypted = 15,
    kpidIsAnti = 21,
    kpidMethod = 22,
};

// Operation results of IArchiveExtractCallback::SetOperationResult.
enum : std::int32_t {
    kOpOK = 0,
    kOpUnsupportedMethod = 1,
    kOpDataError = 2,
    kOpCRCError = 3,
    kOpUnavailable = 4,
    kOpUnexpectedEnd = 5,
    kOpDataAfterEnd = 6,
    kOpIsNotArc = 7,
    kOpHeadersError = 8,
    kOpWrongPassword = 9,
};
inline constexpr std::int32_t kAskExtract = 0;

class IUnknown7z {
public:
    virtual HRESULT32 QueryInterface(const GUID7z& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown7z() = default;
};

class ISequentialInStream7z : public IUnknown7z {
public:
    virtual HRESULT32 Read(void* data, std::uint32_t size, std::uint32_t* processed) = 0;

protected:
    ~ISequentialInStream7z() = default;
};

class IInStream7z : public ISequentialInStream7z {
public:
    virtual HRESULT32 Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* newPosition) = 0;

protected:
    ~IInStream7z() = default;
};

class ISequentialOutStream7z : public IUnknown7z {
public:
    virtual HRESULT32 Write(const void* data, std::uint32_t size, std::uint32_t* processed) = 0;

protected:
    ~ISequentialOutStream7z() = default;
};

class IOutStream7z : public ISequentialOutStream7z {
public:
    virtual HRESULT32 Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* newPosition) = 0;
    virtual HRESULT32 SetSize(std::uint64_t newSize) = 0;

protected:
    ~IOutStream7z() = default;
};

class ICryptoGetTextPassword7z : public IUnknown7z {
public:
    virtual HRESULT32 CryptoGetTextPassword(BSTR7z* password) = 0;

protected:
    ~ICryptoGetTextPassword7z() = default;
};

class ICryptoGetTextPassword2_7z : public IUnknown7z {
public:
    virtual HRESULT32 CryptoGetTextPassword2(std::int32_t* passwordIsDefined, BSTR7z* password) = 0;

protected:
    ~ICryptoGetTextPassword2_7z() = default;
};

class ISetProperties7z : public IUnknown7z {
public:
    virtual HRESULT32 SetProperties(const wchar_t* const* names, const PROPVARIANT7z* values,
                                    std::uint32_t count) = 0;

protected:
    ~ISetProperties7z() = default;
};

class IArchiveOpenCallback7z : public IUnknown7z {
public:
    virtual HRESULT32 SetTotal(const std::uint64_t* files, const std::uint64_t* bytes) = 0;
    virtual HRESULT32 SetCompleted(const std::uint64_t* files, const std::uint64_t* bytes) = 0;

protected:
    ~IArchiveOpenCallback7z() = default;
};

// IProgress's two methods open both callbacks below.
class IArchiveExtractCallback7z : public IUnknown7z {
public:
    virtual HRESULT32 SetTotal(std::uint64_t total) = 0;
    virtual HRESULT32 SetCompleted(const std::uint64_t* completed) = 0;
    virtual HRESULT32 GetStream(std::uint32_t index, ISequentialOutStream7z** out, std::int32_t askMode) = 0;
    virtual HRESULT32 PrepareOperation(std::int32_t askMode) = 0;
    virtual HRESULT32 SetOperationResult(std::int32_t result) = 0;

protected:
    ~IArchiveExtractCallback7z() = default;
};

class IArchiveUpdateCallback7z : public IUnknown7z {
public:
    virtual HRESULT32 SetTotal(std::uint64_t total) = 0;
    virtual HRESULT32 SetCompleted(const std::uint64_t* completed) = 0;
    virtual HRESULT32 GetUpdateItemInfo(std::uint32_t index, std::int32_t* newData, std::int32_t* newProps,
                                        std::uint32_t* indexInArchive) = 0;
    virtual HRESULT32 GetProperty(std::uint32_t index, PROPID7z propId, PROPVARIANT7z* value) = 0;
    virtual HRESULT32 GetStream(std::uint32_t index, ISequentialInStream7z** in) = 0;
    virtual HRESULT32 SetOperationResult(std::int32_t result) = 0;

protected:
    ~IArchiveUpdateCallback7z() = default;
};

class IInArchive7z : public IUnknown7z {
public:
    virtual HRESULT32 Open(IInStream7z* stream, const std::uint64_t* maxCheckStartPosition,
                           IArchiveOpenCallback7z* callback) = 0;
    virtual HRESULT32 Close() = 0;
    virtual HRESULT32 GetNumberOfItems(std::uint32_t* count) = 0;
    virtual HRESULT32 GetProperty(std::uint32_t index, PROPID7z propId, PROPVARIANT7z* value) = 0;
    virtual HRESULT32 Extract(const std::uint32_t* indices, std::uint32_t count, std::int32_t testMode,
                              IArchiveExtractCallback7z* callback) = 0;
    // The five property-info methods follow; this program does not call them.

protected:
    ~IInArchive7z() = default;
};

class IOutArchive7z : public IUnknown7z {
public:
    virtual HRESULT32 UpdateItems(ISequentialOutStream7z* out, std::uint32_t count,
                                  IArchiveUpdateCallback7z* callback) = 0;
    virtual HRESULT32 GetFileTimeType(std::uint32_t* type) = 0;

protected:
    ~IOutArchive7z() = default;
};

// The library's exports this program uses.
using CreateObjectFn = HRESULT32 (*)(const GUID7z* clsid, const GUID7z* iid, void** out);
using SysAllocStringFn = BSTR7z (*)(const wchar_t* text);
using SysFreeStringFn = void (*)(BSTR7z text);
using VariantClearFn = HRESULT32 (*)(PROPVARIANT7z* value);

} // namespace subvane::sevenzip

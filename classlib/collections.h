// Arrays, lists and the string map. Growth failures are reported as false / null
// rather than thrown, so that callers keep their data when memory runs out.
#pragma once

#include "classlib/runtime_class.h"
#include "classlib/str.h"

#include <new>
#include <utility>
#include <vector>

template <class T>
class CArray : public CObject {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(items_.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return items_.empty(); }
    // Resizes through std::vector and turns bad_alloc into false; new elements are
    // value-initialized, and exceptions thrown by T itself still propagate.
    bool SetSize(INT_PTR size) {
        try { items_.resize(static_cast<size_t>(size)); } catch (const std::bad_alloc&) { return false; }
        return true;
    }
    void RemoveAll() { items_.clear(); }
    // No bounds check here or in SetAt, ElementAt and operator[]: i must lie in [0, GetSize()).
    T GetAt(INT_PTR i) const { return items_[static_cast<size_t>(i)]; }
    void SetAt(INT_PTR i, const T& v) { items_[static_cast<size_t>(i)] = v; }
    T& ElementAt(INT_PTR i) { return items_[static_cast<size_t>(i)]; }
    T& operator[](INT_PTR i) { return ElementAt(i); }
    const T& operator[](INT_PTR i) const { return items_[static_cast<size_t>(i)]; }
    T* GetData() { return items_.data(); }
    // The new element's index, or -1 when memory ran out.
    INT_PTR Add(const T& v) {
        try { items_.push_back(v); } catch (const std::bad_alloc&) { return -1; }
        // push_back placed the element last, so its index is the new size minus one; with 3
        // elements before the call it returns 3.
        return GetSize() - 1;
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        // Erases elements i .. i+count-1 and shifts the rest down; the whole range must lie inside
        // the array.
        items_.erase(items_.begin() + i, items_.begin() + i + count);
    }

private:
    std::vector<T> items_;
};

// The typed arrays add nothing: each is CArray of its element type and behaves exactly like it.
class CPtrArray : public CArray<void*> {};
class CObArray : public CArray<CObject*> {};
class CDWordArray : public CArray<DWORD> {};
class CUIntArray : public CArray<UINT> {};
class CWordArray : public CArray<WORD> {};
class CByteArray : public CArray<BYTE> {};
class CStringArray : public CArray<CString> {};

// A doubly linked list; a POSITION is a node.
template <class T>
class CList : public CObject {
    // The insert methods brace-initialize a node in field order next, prev, data.
    struct Node { Node* next; Node* prev; T data; };

public:
    CList() = default;
    // Frees every node; elements that are pointers, as in CObList, are not deleted with them.
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return count_; }
    INT_PTR GetSize() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    // The head and tail accessors require a non-empty list, since head_ and tail_ are null when it
    // is empty.
    T& GetHead() { return head_->data; }
    T& GetTail() { return tail_->data; }
    T GetHead() const { return head_->data; }
    T GetTail() const { return tail_->data; }
    POSITION GetHeadPosition() const { return ToPos(head_); }
    POSITION GetTailPosition() const { return ToPos(tail_); }
    // Returns the element at pos and moves pos to the following node, which is null after the
    // tail, so a loop started at GetHeadPosition ends when pos becomes null.
    T& GetNext(POSITION& pos) { Node* n = FromPos(pos); pos = ToPos(n->next); return n->data; }
    T GetNext(POSITION& pos) const { Node* n = FromPos(pos); pos = ToPos(n->next); return n->data; }
    T& GetAt(POSITION pos) { return FromPos(pos)->data; }
    void SetAt(POSITION pos, const T& v) { FromPos(pos)->data = v; }

    // The new node, or null when memory ran out.
    POSITION AddHead(const T& v) { return InsertBefore(GetHeadPosition(), v); }
    // On an empty list the tail position is null, and InsertAfter then links the node as both head
    // and tail.
    POSITION AddTail(const T& v) { return InsertAfter(GetTailPosition(), v); }
    // A null pos inserts after the tail, so AddHead on an empty list makes the node the only one.
    POSITION InsertBefore(POSITION pos, const T& v) {
        Node* at = FromPos(pos);
        // The node is built already pointing at its future neighbours, and Link then points them
        // back at it; if allocation fails the list is untouched.
        Node* n = new (std::nothrow) Node{ at, at ? at->prev : tail_, v };
        if (!n) return nullptr;
        if (!at) n->prev = tail_;
        Link(n);
        return ToPos(n);
    }
    POSITION InsertAfter(POSITION pos, const T& v) {
        Node* at = FromPos(pos);
        Node* n = new (std::nothrow) Node{ at ? at->next : nullptr, at, v };
        if (!n) return nullptr;
        Link(n);
        return ToPos(n);
    }
    // Copies the value out before its node is deleted; requires a non-empty list.
    T RemoveHead() { T v = head_->data; RemoveAt(GetHeadPosition()); return v; }
    // Unlinks by redirecting each neighbour's pointer, or head_/tail_ at an end; removing the only
    // node sets both to null. pos must not be used afterwards.
    void RemoveAt(POSITION pos) {
        Node* n = FromPos(pos);
        (n->prev ? n->prev->next : head_) = n->next;
        (n->next ? n->next->prev : tail_) = n->prev;
        delete n;
        --count_;
    }
    void RemoveAll() {
        while (head_) RemoveAt(GetHeadPosition());
    }
    // Linear search with operator==, starting after the given node or at the head; null when not
    // found, so passing each result back in visits every match.
    POSITION Find(const T& v, POSITION after = nullptr) const {
        for (Node* n = after ? FromPos(after)->next : head_; n; n = n->next) {
            if (n->data == v) return ToPos(n);
        }
        return nullptr;
    }
    // Walks index links from the head. Out-of-range indexes give null: a negative one leaves index
    // nonzero, and in a 3-element list FindIndex(3) ends on null while FindIndex(5) stops early
    // with index 2.
    POSITION FindIndex(INT_PTR index) const {
        Node* n = head_;
        for (; n && index > 0; --index) n = n->next;
        return index == 0 ? ToPos(n) : nullptr;
    }

private:
    // A POSITION is the node pointer itself, cast back and forth; nothing is ever read through the
    // __POSITION type.
    static POSITION ToPos(Node* n) { return reinterpret_cast<POSITION>(n); }
    static Node* FromPos(POSITION p) { return reinterpret_cast<Node*>(p); }
    // Completes an insertion whose node already holds its prev/next; a null neighbour means the
    // node becomes the new head or tail.
    void Link(Node* n) {
        (n->prev ? n->prev->next : head_) = n;
        (n->next ? n->next->prev : tail_) = n;
        ++count_;
    }

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    // Kept in step by Link and RemoveAt, so GetCount costs nothing.
    INT_PTR count_ = 0;
};

class CPtrList : public CList<void*> {};
class CObList : public CList<CObject*> {};
class CStringList : public CList<CString> {};

// Strings to strings through a hash table of a chosen size (chained buckets).
class CMapStringToString : public CObject {
public:
    explicit CMapStringToString(INT_PTR blockSize = 10);
    ~CMapStringToString() override;

    // The table's bucket count; only before the first insertion.
    void InitHashTable(UINT size);
    UINT GetHashTableSize() const { return static_cast<UINT>(buckets_.size()); }
    INT_PTR GetCount() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    bool Lookup(const char* key, CString& value) const;
    // False when memory ran out (the map is unchanged).
    bool SetAt(const char* key, const char* value);
    CString& operator[](const char* key);
    bool RemoveKey(const char* key);
    void RemoveAll();
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& pos, CString& key, CString& value) const;

private:
    // One entry of a bucket's chain, storing the key's hash along with the key and value.
    struct Assoc { Assoc* next; UINT hash; CString key; CString value; };
    static UINT Hash(const char* key);
    Assoc* Find(const char* key, UINT* bucket) const;
    Assoc* Insert(const char* key);

    // Bucket heads, each chain linked through Assoc::next.
    std::vector<Assoc*> buckets_;
    INT_PTR count_ = 0;
    CString dummy_;
};

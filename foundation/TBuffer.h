// The program's own build of the growable byte buffer of the buffer pool (the request queue of the
// sender thread). It never shrinks.
#pragma once

class TBuffer {
public:
    explicit TBuffer(unsigned int size);
    virtual ~TBuffer();

    TBuffer(const TBuffer&) = delete;
    TBuffer& operator=(const TBuffer&) = delete;

    char* GetData() const { return data; }
    unsigned int GetLength() const { return length; }
    unsigned int GetCapacity() const { return capacity; }

    // Grows to exactly size bytes without keeping the old content; 0 (and capacity 0) when the
    // allocation fails.
    int Reserve(unsigned int size);
    // Copies size bytes in, growing first when needed; 0 when it cannot grow.
    int Assign(const void* source, unsigned int size);
    // The same operation under the name the request sender uses.
    int SetData(const void* source, unsigned int size) { return Assign(source, size); }

private:
    unsigned int capacity;
    unsigned int length;
    int spare;
    char* data;
};

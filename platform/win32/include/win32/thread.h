// Threads: _beginthreadex, CreateThread, exit codes, priorities, thread ids.
//
// A thread handle is a waitable kernel object, signalled when the thread ends. Thread ids are unique for
// the life of the process and never reused.
#pragma once

#include "win32/types.h"

#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000u

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

// Returns the thread handle as an integer, 0 on failure (errno and GetLastError set).
WIN32_API uintptr_t _beginthreadex(void* security, unsigned stack_size,
                                   unsigned(__stdcall* start_address)(void*), void* arglist,
                                   unsigned initflag, unsigned* thrdaddr);
WIN32_API void _endthreadex(unsigned retval);
WIN32_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                              LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                              DWORD dwCreationFlags, LPDWORD lpThreadId);
WIN32_API void ExitThread(DWORD dwExitCode);
// STILL_ACTIVE while the thread runs.
WIN32_API BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);

// Priorities are remembered and reported back but have no effect on scheduling.
WIN32_API BOOL SetThreadPriority(HANDLE hThread, int nPriority);
WIN32_API int GetThreadPriority(HANDLE hThread);

WIN32_API DWORD GetCurrentThreadId(void);
WIN32_API DWORD GetThreadId(HANDLE Thread);
// A pseudo handle that means "the calling thread"; it needs no CloseHandle.
WIN32_API HANDLE GetCurrentThread(void);
WIN32_API DWORD GetCurrentProcessId(void);
WIN32_API HANDLE GetCurrentProcess(void);

// POSIX threads cannot be stopped or killed from outside at an arbitrary point without leaving locks held
// and memory in an unknown state, so these work only on a thread created with CREATE_SUSPENDED that has
// not started yet; on a running thread they fail with ERROR_NOT_SUPPORTED ((DWORD)-1 or FALSE). Resuming a
// thread that is not suspended returns 0, as on Windows.
WIN32_API DWORD SuspendThread(HANDLE hThread);
WIN32_API DWORD ResumeThread(HANDLE hThread);
WIN32_API BOOL TerminateThread(HANDLE hThread, DWORD dwExitCode);

#include "platform/Resolver.h"

#include "platform/Socket.h"
#include "platform/SystemCalls.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Platform
{
namespace
{
// Shared by the main thread and the helper; the helper keeps it alive through
// its own reference, so the main thread may leave without waiting.
struct TResolverQueue
{
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<std::pair<uint64_t, std::string>> Requests;
    std::deque<TResolverAnswer> Answers;
    bool Stop = false;
    int WakeDescriptor = -1;
    // A wake-up the main loop could not clear: set, it would end the main
    // loop's every wait at once.
    bool WakeUpLeft = false;

    ~TResolverQueue()
    {
        if (WakeDescriptor >= 0)
            ::close(WakeDescriptor);
    }
};

std::shared_ptr<TResolverQueue> Queue;
uint64_t CurrentGeneration = 0;
uint64_t LastGeneration = 0;
void (*AnswerHandler)(const TResolverAnswer&) = nullptr;

void Resolve(const std::string& HostName, TResolverAnswer& Answer)
{
    addrinfo Hints{};
    Hints.ai_family = AF_INET;
    Hints.ai_socktype = SOCK_STREAM;
    addrinfo* Result = nullptr;
    int Code = ::getaddrinfo(HostName.c_str(), nullptr, &Hints, &Result);
    if (Code != 0 || Result == nullptr)
    {
        Answer.ErrorCode = Code != 0 ? MapResolverError(Code, errno) : 11004;
        return;
    }
    const sockaddr_in* Address = reinterpret_cast<const sockaddr_in*>(Result->ai_addr);
    std::memcpy(Answer.Address, &Address->sin_addr, 4);
    ::freeaddrinfo(Result);
}

void HelperThread(std::shared_ptr<TResolverQueue> Shared)
{
    for (;;)
    {
        std::pair<uint64_t, std::string> Request;
        {
            std::unique_lock<std::mutex> Lock(Shared->Mutex);
            Shared->Wake.wait(Lock, [&] { return Shared->Stop || !Shared->Requests.empty(); });
            if (Shared->Stop)
                return;
            Request = std::move(Shared->Requests.front());
            Shared->Requests.pop_front();
        }
        TResolverAnswer Answer{Request.first, 0, {0, 0, 0, 0}};
        Resolve(Request.second, Answer);
        std::lock_guard<std::mutex> Lock(Shared->Mutex);
        if (Shared->Stop)
            return;
        Shared->Answers.push_back(Answer);
        // A failed wake-up leaves the answer for the main loop's next look
        // (see SetExtraPollDescriptor): it only comes a pass later.
        uint64_t One = 1;
        if (Sys::WakeUp(Shared->WakeDescriptor, &One, sizeof(One)) < 0)
        {
            // Nothing more to do here.
        }
    }
}

void DeliverAnswers()
{
    if (!Queue)
        return;
    std::deque<TResolverAnswer> Answers;
    {
        // Looked at on every pass, woken or not: cheap while nothing waits.
        std::lock_guard<std::mutex> Lock(Queue->Mutex);
        if (Queue->Answers.empty() && !Queue->WakeUpLeft)
            return;
        // Nothing to clear (EAGAIN) where the wake-up itself failed.
        uint64_t Count;
        Queue->WakeUpLeft =
            Sys::ClearWakeUp(Queue->WakeDescriptor, &Count, sizeof(Count)) < 0 && errno != EAGAIN;
        Answers.swap(Queue->Answers);
    }
    for (const TResolverAnswer& Answer : Answers)
    {
        if (Answer.Generation != CurrentGeneration)
            continue; // cancelled or replaced
        CurrentGeneration = 0;
        if (AnswerHandler != nullptr)
            AnswerHandler(Answer);
    }
}

bool StartHelper(int& ErrorCode)
{
    if (Queue)
        return true;
    auto Shared = std::make_shared<TResolverQueue>();
    Shared->WakeDescriptor = Sys::MakeWakeUp(EFD_NONBLOCK | EFD_CLOEXEC);
    if (Shared->WakeDescriptor < 0)
    {
        ErrorCode = MapSocketError(errno);
        return false;
    }
    try
    {
        std::thread(HelperThread, Shared).detach();
    }
    catch (const std::system_error&)
    {
        ErrorCode = 10055; // no resources for the helper
        return false;
    }
    Queue = Shared;
    SetExtraPollDescriptor(Queue->WakeDescriptor, DeliverAnswers);
    return true;
}
} // namespace

int MapResolverError(int EaiCode, int Errno)
{
    switch (EaiCode)
    {
    case 0:
        return 0;
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
        return 11001; // host not found
    case EAI_AGAIN:
        return 11002; // try again
    case EAI_FAIL:
        return 11003; // non-recoverable
    case EAI_MEMORY:
        return 10055;
    case EAI_FAMILY:
        return 10047;
    case EAI_SOCKTYPE:
        return 10044;
    case EAI_SERVICE:
        return 10109; // type not found
    case EAI_SYSTEM:
        return MapSocketError(Errno);
    default:
        return 11004; // no data record
    }
}

uint64_t StartHostLookup(const char* HostName, int& ErrorCode)
{
    ErrorCode = 0;
    if (HostName == nullptr || !StartHelper(ErrorCode))
    {
        if (ErrorCode == 0)
            ErrorCode = 10014;
        return 0;
    }
    uint64_t Generation = ++LastGeneration;
    {
        std::lock_guard<std::mutex> Lock(Queue->Mutex);
        Queue->Requests.clear();
        Queue->Requests.emplace_back(Generation, HostName);
    }
    Queue->Wake.notify_one();
    CurrentGeneration = Generation;
    return Generation;
}

void CancelHostLookup()
{
    CurrentGeneration = 0;
    if (!Queue)
        return;
    std::lock_guard<std::mutex> Lock(Queue->Mutex);
    Queue->Requests.clear();
}

void SetHostLookupHandler(void (*Handler)(const TResolverAnswer& Answer))
{
    AnswerHandler = Handler;
}

void StopHostLookups()
{
    CurrentGeneration = 0;
    if (!Queue)
        return;
    {
        std::lock_guard<std::mutex> Lock(Queue->Mutex);
        Queue->Stop = true;
        Queue->Requests.clear();
        Queue->Answers.clear();
    }
    Queue->Wake.notify_one();
    SetExtraPollDescriptor(-1, nullptr);
    Queue.reset();
}
} // namespace Platform

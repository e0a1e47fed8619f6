/*
 * Builds the texts of the connection-failure boxes from a socket error code or one of the client's
 * own codes. A code first becomes a short reason: FindSocketErrorText looks it up in the Windows
 * Sockets table, OWN_REASONS replaces that text where it has a row for the code, and FormatReason
 * joins the text and the number. Each public function then puts the reason into the single %s of
 * one fixed template and writes the result into the caller's buffer, passing 1000 as its size.
 * Only constant tables are shared, so the functions need no order of calls.
 */
#include "net/NetworkErrors.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"

namespace
{
// One row pairing an error code with its text; rows past the last initializer are zero-filled by
// aggregate initialization, so a Code of 0 marks an empty row.
struct TSocketErrorText
{
    int Code;
    char Text[64];
};

// The short descriptions of the Windows Sockets errors; the block keeps room
// for 118 rows, the unused ones empty.
const TSocketErrorText SOCKET_ERROR_TEXTS[118] = {
    {6, "Specified event object handle is invalid."},
    {8, "Insufficient memory available."},
    {87, "One or more parameters are invalid."},
    {995, "Overlapped operation aborted."},
    {996, "Overlapped I/O event object not in signaled state."},
    {997, "Overlapped operations will complete later."},
    {10004, "Interrupted function call."},
    {10009, "File handle is not valid."},
    {10013, "Permission denied."},
    {10014, "Bad address."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Resource temporarily unavailable."},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on nonsocket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable."},
    {10052, "Network dropped connection on reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send after socket shutdown."},
    {10059, "Too many references."},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10062, "Cannot translate name."},
    {10063, "Name too long."},
    {10064, "Host is down."},
    {10065, "No route to host."},
    {10066, "Directory not empty."},
    {10067, "Too many processes."},
    {10068, "User quota exceeded."},
    {10069, "Disk quota exceeded."},
    {10070, "Stale file handle reference."},
    {10071, "Item is remote."},
    {10091, "Network subsystem is unavailable."},
    {10092, "Winsock.dll version out of range."},
    {10093, "Successful WSAStartup not yet performed."},
    {10101, "Graceful shutdown in progress."},
    {10102, "No more results."},
    {10103, "Call has been canceled."},
    {10104, "Procedure call table is invalid."},
    {10105, "Service provider is invalid."},
    {10106, "Service provider failed to initialize."},
    {10107, "System call failure."},
    {10108, "Service not found."},
    {10109, "Class type not found."},
    {10110, "No more results."},
    {10111, "Call was canceled."},
    {10112, "Database query was refused."},
    {11001, "Host not found."},
    {11002, "Nonauthoritative host not found."},
    {11003, "This is a nonrecoverable error."},
    {11004, "Valid name, no data record of requested type."},
    {11005, "QoS receivers."},
    {11006, "QoS senders."},
    {11007, "No QoS senders."},
    {11008, "QoS no receivers."},
    {11009, "QoS request confirmed."},
    {11010, "QoS admission error."},
    {11011, "QoS policy failure."},
    {11012, "QoS bad style."},
    {11013, "QoS bad object."},
    {11014, "QoS traffic control error."},
    {11015, "QoS generic error."},
    {11016, "QoS service type error."},
    {11017, "QoS flowspec error."},
    {11018, "Invalid QoS provider buffer."},
    {11019, "Invalid QoS filter style."},
    {11020, "Invalid QoS filter type."},
    {11021, "Incorrect QoS filter count."},
    {11022, "Invalid QoS object length."},
    {11023, "Incorrect QoS flow count."},
    {11024, "Unrecognized QoS object."},
    {11025, "Invalid QoS policy object."},
    {11026, "Invalid QoS flow descriptor."},
    {11027, "Invalid QoS provider-specific flowspec."},
    {11028, "Invalid QoS provider-specific filterspec."},
    {11029, "Invalid QoS shape discard mode object."},
    {11030, "Invalid QoS shaping rate object."},
    {11031, "Reserved policy QoS element type."},
};

// Each template holds exactly one %s, which takes the reason built by FormatReason; ErrorType 1
// selects this login text and 2 the game text below.
const char* const LOGIN_SERVER_TEXT =
    "Cannot connect to a login server.\n\nError: %s\n\n"
    "Please check your connection to the internet and try again in a few minutes.";
const char* const GAME_SERVER_TEXT = "Cannot connect to the game world.\n\nError: %s\n\n"
                                     "The game server may be busy or offline. Please try again later.";
// A login server that ended the connection before it answered anything: the
// network may have failed, or the server could not read the login, which the
// client enciphered with a key of the world that the servers do not hold.
// The client cannot tell the two apart.
const char* const UNANSWERED_LOGIN_TEXT =
    "Cannot log in: the login server ended the connection during the login.\n\nError: %s\n\n"
    "Either the connection to the internet failed, or the key this client\n"
    "has for the world does not match its servers' key\n"
    "(a world file with a wrong \"key\").\n"
    "Please check your connection and try again in a few minutes;\n"
    "if it happens again, check the world's key.";
// Every login server of the world is on this computer, and none answers.
const char* const LOCAL_LOGIN_SERVER_TEXT =
    "Cannot connect to the login server.\n\nError: %s\n\n"
    "This world's login server runs on this computer, and it is not running.\n"
    "Please start it, then try again.";
// Chosen over LOCAL_LOGIN_SERVER_TEXT only when LocalWorld is true.
const char* const LOCAL_WORLD_SERVER_TEXT =
    "Cannot connect to the login server.\n\nError: %s\n\n"
    "The local world's server runs on this computer, and it is not running.\n"
    "Start the game with \"nemra-localworld\" (in the menu:\n"
    "\"Play in a Local World\"): it starts the server and the client together.\n"
    "In a source tree, start the server with\n"
    "python3 tools/testserver/testserver.py --serve-forever";

const char* FindSocketErrorText(int Code)
{
    // The scan covers every row, the zero-filled ones included; the Code != 0 test keeps a lookup
    // of 0 from matching an empty row and returning an empty text, so FindSocketErrorText(0) gives
    // null.
    for (const TSocketErrorText& Row : SOCKET_ERROR_TEXTS)
        if (Row.Code != 0 && Row.Code == Code)
            return Row.Text;
    // Codes the table lacks, such as ERROR_CLOSED_BY_SERVER (200002), give null and leave the
    // wording to FormatReason.
    return nullptr;
}
} // namespace

namespace
{
// The reasons the client words itself, before the table's.
const TSocketErrorText OWN_REASONS[] = {
    {10022, "Invalid server address."},
    {10049, "Invalid server address."},
    {10040, "Connection error, message too long."},
    {10061, "Connection refused."},
    {10065, "Server is unreachable."},
    {11001, "Server name does not exist."},
    {11002, "Could not resolve server name, please try again later."},
    {11004, "Could not resolve server name."},
    {ERROR_CLOSED_BY_SERVER, "Disconnected from server."},
};

// The short reason that a box gives for ErrorCode; Reason holds 100 bytes.
void FormatReason(char* Reason, int ErrorCode)
{
    const char* Text = FindSocketErrorText(ErrorCode);
    // Runs after the table lookup and never breaks, so the client's own wording always replaces
    // the table's, and a code listed twice here would take its later row. Example: 10065 is first
    // "No route to host." and ends as "Server is unreachable.".
    for (const TSocketErrorText& Own : OWN_REASONS)
        if (Own.Code == ErrorCode)
            Text = Own.Text;
    // A code found in neither table falls back to "Network Error."; the number is always appended,
    // so 12345 gives "Network Error. (12345)" and 200002 gives "Disconnected from server.
    // (200002)".
    FormatText(Reason, 100, "%s (%d)", Text != nullptr ? Text : "Network Error.", ErrorCode);
}
} // namespace

// Fills Message with the login or game-server template for ErrorType; any other ErrorType throws,
// and the throw goes to the CATCH_WRAP2 at the end, which receives ErrorCode and ErrorType.
void GetNetworkErrorMessage(char* Message, int ErrorCode, int ErrorType)
{
    try
    {
        ASSERT(Message!=NULL);
        // The stack buffer has the 100 bytes that FormatReason passes to FormatText as its size.
        char Reason[100];
        FormatReason(Reason, ErrorCode);
        // Only 1 and 2 are handled; values such as 0 or 3 reach the throw before anything is
        // written to Message.
        if (ErrorType == 1)
            FormatText(Message, 1000, LOGIN_SERVER_TEXT, Reason);
        else if (ErrorType == 2)
            FormatText(Message, 1000, GAME_SERVER_TEXT, Reason);
        else
            throw TMyException(__FILE__, __LINE__, "unknown error type", "ErrorType", ErrorType, "", 0, "");
    }
    CATCH_WRAP2(ErrorCode, ErrorType);
}

// LocalWorld selects the template that says how to start the local world that comes with the
// client; otherwise the text only asks the user to start the login server on this computer.
void GetLocalLoginServerMessage(char* Message, int ErrorCode, bool LocalWorld)
{
    try
    {
        ASSERT(Message!=NULL);
        char Reason[100];
        FormatReason(Reason, ErrorCode);
        // Both templates take the same reason, so the code still shows, e.g. "Connection refused.
        // (10061)".
        FormatText(Message, 1000, LocalWorld ? LOCAL_WORLD_SERVER_TEXT : LOCAL_LOGIN_SERVER_TEXT, Reason);
    }
    CATCH_WRAP2(ErrorCode, LocalWorld);
}

// Takes no error code: the reason is always that of ERROR_CLOSED_BY_SERVER, "Disconnected from
// server. (200002)", because an early close cannot show whether the network failed or the key
// differs.
void GetUnansweredLoginMessage(char* Message)
{
    ASSERT(Message!=NULL);
    char Reason[100];
    FormatReason(Reason, ERROR_CLOSED_BY_SERVER);
    FormatText(Message, 1000, UNANSWERED_LOGIN_TEXT, Reason);
}

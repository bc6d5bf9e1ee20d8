#pragma once
// Return codes of the reply header, named once for the viewer and the
// collector. The storage servers' own codes travel as they are; the viewer
// knows the ones below by number.
#include <cstdint>

namespace rc {
inline constexpr int32_t noconnect = -1;  // the connection was refused (viewer side)
inline constexpr int32_t ok = 0;
inline constexpr int32_t servererror = 3;  // the storage server reported an error
inline constexpr int32_t nosystem = 9;     // the collector's administrator lacks system authority
inline constexpr int32_t nomatch = 11;     // the server found nothing: an answer with nothing in it
inline constexpr int32_t expired = 52;     // the password has expired
inline constexpr int32_t unknownadmin = 53;
inline constexpr int32_t locked = 61;      // administrator locked
inline constexpr int32_t badoption = 109;  // the collector's storage client rejected an option
inline constexpr int32_t badpassword = 137;
inline constexpr int32_t noreply = 9992;     // no reply header: connection lost or wait given up
inline constexpr int32_t timelimit = 9993;   // the fixed time limit ran out
inline constexpr int32_t badversion = 9994;  // the collector refuses the viewer's version
inline constexpr int32_t unknownserver = 9995;
inline constexpr int32_t repeat = 9996;        // never on the wire: the request is to be sent again
inline constexpr int32_t newpassword = 9997;   // a new password is required
inline constexpr int32_t noconnection = 9999;  // the collector cannot reach the storage server

// The stand-in collector's own refusals.
inline constexpr int32_t badrequest = 9980;   // malformed header or body
inline constexpr int32_t notloggedon = 9981;  // an upload from a peer without a recent system logon
inline constexpr int32_t unknownkind = 9982;  // kind or sub-kind not served
inline constexpr int32_t refused = 9983;      // a value that is not acceptable
inline constexpr int32_t failed = 9984;       // the collector could not do it
inline constexpr int32_t noauthority = 9985;  // no system privilege on the server being changed
inline constexpr int32_t logonwait = 9986;    // too many failed logons from this peer: try again later
}  // namespace rc

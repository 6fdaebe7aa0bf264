// Who may call: the server answers the programs of this machine that speak to it as a SOAP
// client does, and no web page that a browser shows. A page can make the browser post to any
// address, DNS rebinding can give the page's own name to 127.0.0.1, and a plain-text POST needs
// no consent from the server; each of these leaves a trace in the request's head that a SOAP
// client never leaves.
#ifndef ORVA_SERVER_CALLER_CHECK_H
#define ORVA_SERVER_CALLER_CHECK_H

struct soap;

namespace orva {

// Installs on the serving context `ctx` (once, before it serves) a check of every request's
// head, GET or POST, that refuses with an HTTP error and a Client fault that says why:
//   - a Host that is not the server's own name or a loopback address ("localhost", "127.0.0.1",
//     "[::1]", in any letter case, without a port or with the server's port): 403;
//   - any Origin header (a browser's request from a page): 403;
//   - a Content-Type other than the XML types that SOAP clients send (text/xml,
//     application/soap+xml, application/xml, with any parameters): 415.
// A request without Host or Content-Type is served, as before.
void install_caller_check(struct soap* ctx);

}  // namespace orva

#endif  // ORVA_SERVER_CALLER_CHECK_H

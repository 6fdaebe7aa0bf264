// The listening socket, the serve loop, the liveness ping and the self-stop call.
#ifndef ORVA_SERVER_SERVE_LOOP_H
#define ORVA_SERVER_SERVE_LOOP_H

struct soap;

namespace orva {

// Pending connections the listening socket holds.
constexpr int kBacklog = 100;

// Binds `ctx` to localhost on the server's port, that is to both loopback addresses (127.0.0.1,
// and [::1] where the machine has it), and writes the line "Socket connection successful %d\n"
// to standard error with the bind's result. False when either could not be bound: the line then
// shows -1, and a second line says which address failed and why. Every connection it accepts is
// dropped when its client stays silent, or does not take the answer, for the transfer time
// (contract/transfer.h), or when its request or answer takes longer than that from first byte to
// last: a stalled or trickling client cannot hold the server for everyone.
bool bind_server(struct soap* ctx);

// Serves one connection per pass until the running flag is cleared or the controller asks to stop.
void run_serve_loop(struct soap* ctx);

// Starts the thread that sends a liveness ping to the server's own address every 100 ms, so that
// the blocking accept returns regularly. It runs until the process ends.
void start_ping_thread();

// One "Server-Stop" exchange with the server's own address; returns when the server has answered.
void self_stop();

}  // namespace orva

#endif  // ORVA_SERVER_SERVE_LOOP_H

#!/usr/bin/env python3
"""TCP forwarder: forward.py LISTEN_ADDR PORT TARGET_ADDR

ippeveprinter only listens on loopback addresses; this makes it reachable
on the namespace's veth address, as a network printer is.
"""
import socket
import sys
import threading


def pump(src, dst):
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            dst.sendall(data)
    except OSError:
        pass
    finally:
        for s in (src, dst):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def main():
    listen_addr, port, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((listen_addr, port))
    server.listen(16)
    print("listening", flush=True)
    while True:
        client, _ = server.accept()
        upstream = socket.create_connection((target, port))
        for a, b in ((client, upstream), (upstream, client)):
            threading.Thread(target=pump, args=(a, b), daemon=True).start()


if __name__ == "__main__":
    main()

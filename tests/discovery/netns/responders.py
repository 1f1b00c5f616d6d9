#!/usr/bin/env python3
"""Small network peers of the discovery namespace tests, each bound to one
address of the test's own namespace.

  tcp ADDR PORT                  accept and close (an LPD or raw port)
  http ADDR PORT BODYFILE        answer every request with the file's bytes
  silent ADDR PORT               accept, read, and never answer (a web page
                                 that does not come)
  relayon ADDR REPLYFILE [DELAY_MS STRAYFILE]
                                 answer "relprnt:list" on UDP 6632 with the
                                 reply; after DELAY_MS send a stray datagram
                                 to the querier as well

Any number of these may be given, separated by "--". Prints "listening"
once every socket is open, then serves until it is killed.
"""
import socket
import sys
import threading
import time


def tcp(addr, port):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((addr, int(port)))
    s.listen(64)

    def serve():
        while True:
            c, _ = s.accept()
            c.close()
    return serve


def http(addr, port, bodyfile):
    body = open(bodyfile, 'rb').read()
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((addr, int(port)))
    s.listen(64)

    def answer(c):
        try:
            c.settimeout(5)
            data = b''
            while b'\r\n\r\n' not in data:
                chunk = c.recv(4096)
                if not chunk:
                    break
                data += chunk
            c.sendall(b'HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n' + body)
        finally:
            c.close()

    def serve():
        while True:
            c, _ = s.accept()
            threading.Thread(target=answer, args=(c,), daemon=True).start()
    return serve


def silent(addr, port):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((addr, int(port)))
    s.listen(64)
    held = []

    def serve():
        while True:
            c, _ = s.accept()
            held.append(c)  # open, unanswered, until the responder is killed
    return serve


def relayon(addr, replyfile, delay_ms=None, strayfile=None):
    reply = open(replyfile, 'rb').read()
    stray = open(strayfile, 'rb').read() if strayfile else None
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(('', 6632))
    # Only queries that reach this responder's own address or the broadcast
    # are answered, from its own address.
    out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    out.bind((addr, 0))

    def serve():
        while True:
            data, peer = s.recvfrom(2048)
            if data != b'relprnt:list':
                continue
            out.sendto(reply, peer)
            if stray is not None:
                time.sleep(int(delay_ms) / 1000.0)
                out.sendto(stray, peer)
    return serve


def main(argv):
    specs, cur = [], []
    for a in argv:
        if a == '--':
            specs.append(cur)
            cur = []
        else:
            cur.append(a)
    if cur:
        specs.append(cur)
    kinds = {'tcp': tcp, 'http': http, 'silent': silent, 'relayon': relayon}
    servers = [kinds[s[0]](*s[1:]) for s in specs]
    for serve in servers:
        threading.Thread(target=serve, daemon=True).start()
    print('listening', flush=True)
    while True:
        time.sleep(3600)


if __name__ == '__main__':
    main(sys.argv[1:])

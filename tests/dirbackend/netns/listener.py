#!/usr/bin/env python3
"""Raw socket printer: listener.py ADDR PORT FOLDER (ADDR IPv4 or IPv6)

Stands in for a printer on port 9100: takes one connection at a time, keeps
every byte it receives until the sender closes its side, and stores them as
FOLDER/job-N (written under another name first, so a file of that name is
always a whole job). Then it closes the connection, as a printer does once
the job is in.
"""
import os
import socket
import sys


def main():
    addr, port, folder = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    os.makedirs(folder, exist_ok=True)
    # An IPv6 address (a link-local one with "%<interface>") or an IPv4 one.
    family = socket.AF_INET6 if ":" in addr else socket.AF_INET
    server = socket.socket(family)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(socket.getaddrinfo(addr, port, family, socket.SOCK_STREAM)[0][4])
    server.listen(4)
    print("listening", flush=True)
    count = 0
    while True:
        client, _ = server.accept()
        data = bytearray()
        with client:
            while True:
                chunk = client.recv(65536)
                if not chunk:
                    break
                data += chunk
        count += 1
        path = os.path.join(folder, "job-%d" % count)
        with open(path + ".part", "wb") as out:
            out.write(data)
        os.rename(path + ".part", path)


if __name__ == "__main__":
    main()

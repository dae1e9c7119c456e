#!/usr/bin/env python3
"""A pack server on loopback for the download screenshots.

Every GET of a file under ROOT is answered with the file's whole length and a fixed share of its
bytes, then nothing more until the client hangs up: a download caught mid-way always shows the
same bytes, however fast the machine. Beside it a port that refuses every connection (bound, never
listening). Once both are ready it writes "SLOW_PORT REFUSED_PORT" to the --ports file.
    scripts/slow-pack-server.py --root build/content/bundled --share 0.4 --ports ports.txt
"""
import argparse
import http.server
import os
import socket


def handler_for(root, share):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            path = os.path.realpath(os.path.join(root, self.path.split("?")[0].lstrip("/")))
            if not path.startswith(root + os.sep) or not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[:int(len(data) * share)])
            self.wfile.flush()
            try:
                while self.connection.recv(4096):
                    pass
            except OSError:
                pass

        def log_message(self, *args):
            pass

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the folder whose files are served")
    parser.add_argument("--share", type=float, default=0.4, help="the share of each file sent before the hold")
    parser.add_argument("--ports", required=True, help="where to write the two ports")
    args = parser.parse_args()
    refusing = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    refusing.bind(("127.0.0.1", 0))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler_for(os.path.realpath(args.root), args.share))
    server.daemon_threads = True
    with open(args.ports + ".new", "w") as f:
        f.write(f"{server.server_address[1]} {refusing.getsockname()[1]}\n")
    os.replace(args.ports + ".new", args.ports)
    server.serve_forever()


if __name__ == "__main__":
    main()

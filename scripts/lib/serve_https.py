"""Serves a folder over https, for scripts/web.sh serve --https.

    serve_https.py SITE BIND PORT CERT KEY CA

Serves SITE as Python's http.server does, over TLS with CERT and KEY, and
the certificate authority CA at /commando-ca.crt, so that a phone can fetch
the certificate it is asked to trust from the address it plays on.
"""
import functools
import http.server
import ssl
import sys

CA_PATH = "/commando-ca.crt"


def main():
    site, bind, port, cert, key, ca = sys.argv[1:7]

    class Handler(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            if self.path != CA_PATH:
                return super().do_GET()
            with open(ca, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/x-x509-ca-cert")
            self.send_header("Content-Disposition", 'attachment; filename="commando-ca.crt"')
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    class Server(http.server.ThreadingHTTPServer):
        def handle_error(self, request, client_address):
            # A phone that does not trust the certificate yet closes the
            # handshake: one line, not a traceback.
            print(f"{client_address[0]}: {sys.exc_info()[1]}", file=sys.stderr)

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = Server((bind, int(port)), functools.partial(Handler, directory=site))
    # The handshake runs in the request's thread, so that a slow or refusing
    # client holds up nobody else.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

# The signing test's RFC 3161 time-stamp authority on loopback: answers each POSTed time-stamp
# query with "openssl ts -reply" (hand-written: Debian has no time-stamp server to run in a test).
# Prints its port, then serves until it is ended.
#   python3 timestamp_server.py TSA_FOLDER   (tsa.cnf, tsa.key, tsa.pem and ca.pem in it)
import http.server
import subprocess
import sys

folder = sys.argv[1]


class TimeStamps(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        reply = subprocess.run(
            ["openssl", "ts", "-reply", "-config", f"{folder}/tsa.cnf", "-queryfile", "/dev/stdin",
             "-inkey", f"{folder}/tsa.key", "-signer", f"{folder}/tsa.pem", "-chain", f"{folder}/ca.pem"],
            input=query, capture_output=True, check=True).stdout
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStamps)
print(server.server_port, flush=True)
server.serve_forever()

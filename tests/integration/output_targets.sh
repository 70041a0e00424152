#!/usr/bin/env bash
# What -o does with each kind of target, in a scratch folder (never the
# machine's own /dev): a device node and a FIFO are written through, a FIFO
# with no reader is refused at once, a symbolic link is followed (and stays
# a link), a dangling link creates the file it names, a block device is
# refused, one of the tool's own descriptors is written where it stands, the
# old file's mode (000 included) is kept; and a run killed by
# INT, TERM, HUP, PIPE or KILL while it writes a large output leaves the
# folder as it was, or with the target holding the whole new text.
# Usage: output_targets.sh <dclsift>
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "output targets: $*" >&2; exit 1; }
printf 'int f(void) { return 0; }\n' >a.c
expected=$(printf '\n/* a.c */\nint f ( void );\n')

# A character device: written through, not replaced.
if [ "$(id -u)" = 0 ]; then
  mknod null c 1 3
  "$tool" -p -o null a.c || fail "a device node was not written"
  [ -c null ] || fail "the device node was replaced"
  mknod block b 7 200
  if "$tool" -p -o block a.c 2>err; then fail "a block device was written"; fi
  [ -b block ] || fail "the block device was replaced"
  grep -q 'is no regular file, character device, FIFO or socket' err ||
    fail "no message for a block device"
fi

# A FIFO with a reader gets the text; with none, a message at once.
mkfifo pipe
cat pipe >from_pipe &
# (until the reader has opened its end)
for _ in $(seq 1 100); do
  "$tool" -p -o pipe a.c 2>/dev/null && break
  sleep 0.05
done
wait
[ "$(cat from_pipe)" = "$expected" ] || fail "the FIFO's reader got: $(cat from_pipe)"
if timeout 10 "$tool" -p -o pipe a.c 2>err; then fail "a FIFO with no reader was written"; fi
[ "$(cat err)" = "dclsift: pipe: no process reads this FIFO" ] || fail "FIFO message: $(cat err)"
[ -p pipe ] || fail "the FIFO was replaced"

# A socket with a listener gets the text through a connection.
if command -v python3 >/dev/null; then
  python3 - <<'PYTHON' &
import os, socket
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind("sock")
server.listen(1)
open("listening", "w").close()
connection, _ = server.accept()
with open("from_socket", "wb") as out:
    while True:
        data = connection.recv(65536)
        if not data:
            break
        out.write(data)
PYTHON
  for _ in $(seq 1 100); do [ -e listening ] && break; sleep 0.05; done
  "$tool" -p -o sock a.c || fail "the socket was not written"
  wait
  [ "$(cat from_socket)" = "$expected" ] || fail "the socket's listener got: $(cat from_socket)"
  [ -S sock ] || fail "the socket was replaced"
fi

# A symbolic link is followed; a dangling one creates the file it names.
echo old >real.h
ln -s real.h link.h
"$tool" -p -o link.h a.c
[ -L link.h ] || fail "the link was replaced by a file"
[ "$(cat real.h)" = "$expected" ] || fail "the linked file kept its old text"
ln -s made.h dangling.h
"$tool" -p -o dangling.h a.c
[ -L dangling.h ] && [ "$(cat made.h)" = "$expected" ] || fail "a dangling link's file was not made"

# One of the tool's own open descriptors ("/dev/stdout", "/dev/fd/N") is
# written through, where the descriptor stands: what the shell wrote to the
# same file before and after stays, and a pipe gets the text; a descriptor
# open on one of the inputs is refused.
if [ -d /proc/self/fd ]; then
  { echo before; "$tool" -p -o /dev/stdout a.c; echo after; } >stdout.h
  [ "$(cat stdout.h)" = "$(printf 'before\n%s\nafter' "$expected")" ] ||
    fail "-o /dev/stdout into a file left: $(cat stdout.h)"
  echo old >appended.h
  "$tool" -p -o /dev/stdout a.c >>appended.h
  [ "$(cat appended.h)" = "$(printf 'old\n%s' "$expected")" ] ||
    fail "-o /dev/stdout appended to a file left: $(cat appended.h)"
  [ "$("$tool" -p -o /dev/stdout a.c | cat)" = "$expected" ] || fail "-o /dev/stdout into a pipe"
  ln -s /dev/fd/3 to_three.h
  "$tool" -p -o to_three.h a.c 3>three.h
  [ "$(cat three.h)" = "$expected" ] && [ -L to_three.h ] || fail "-o through a link to /dev/fd/3"
  cp a.c input.c
  if "$tool" -p -o /dev/stdout input.c >>input.c 2>err; then fail "an input was written into"; fi
  cmp -s a.c input.c || fail "an input open on the descriptor was written into"
  [ "$(cat err)" = "dclsift: /dev/stdout: is also an input; it is left as it is" ] ||
    fail "input on the descriptor: $(cat err)"
  if "$tool" -p -o /proc/self/fd/9 a.c 9>&- 2>err; then fail "a closed descriptor was written"; fi
  [ "$(cat err)" = "dclsift: /proc/self/fd/9: Bad file descriptor" ] || fail "closed: $(cat err)"
fi

# The old file's mode is kept, 000 included.
echo old >locked.h
chmod 000 locked.h
"$tool" -p -o locked.h a.c
[ "$(stat -c %a locked.h)" = 0 ] || fail "mode 000 became $(stat -c %a locked.h)"
chmod 640 locked.h
echo old >>locked.h
"$tool" -p -o locked.h a.c
[ "$(stat -c %a locked.h)" = 640 ] || fail "mode 640 became $(stat -c %a locked.h)"

# The owner and group stay those of the old file, where the process may set them.
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  echo old >owned.h
  chown nobody owned.h
  "$tool" -p -o owned.h a.c
  [ "$(stat -c %U owned.h)" = nobody ] || fail "the owner became $(stat -c %U owned.h)"
fi

# A file-size limit is a write error: a message, status 1, the old text kept.
echo old >limited.h
status=$( (ulimit -f 0; "$tool" -o limited.h a.c 2>/dev/null; echo $?) | tail -n 1)
[ "$status" = 1 ] || fail "under a file-size limit the status was $status"
[ "$(cat limited.h)" = old ] || fail "under a file-size limit the old text was lost"
[ "$(ls -A | grep -c dclsift)" = 0 ] || fail "under a file-size limit a new file was left"

# Killed while writing: the folder holds what it held, or the whole new text.
for i in $(seq 1 200000); do printf 'int function_%d(int a, char *b) { return a; }\n' "$i"; done >big.c
mkdir killed
for signal in INT TERM HUP PIPE KILL; do
  echo old >killed/out.h
  "$tool" -o killed/out.h big.c &
  pid=$!
  sleep 0.05
  kill -s "$signal" "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  listing=$(ls -A killed)
  [ "$listing" = out.h ] || fail "after SIG$signal the folder holds: $listing"
  if [ "$(cat killed/out.h)" != old ]; then
    "$tool" big.c | cmp -s - killed/out.h || fail "after SIG$signal the text is cut"
  fi
done
echo "output targets: devices, FIFOs, links, modes and signals as they should be"

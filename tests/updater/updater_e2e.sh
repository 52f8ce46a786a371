#!/usr/bin/env bash
# Renova end to end: a private nginx as the update service, the program under Xvfb, the
# installation question answered with the keyboard as a person would.
#   updater_e2e.sh RENOVA NGINX_FIXTURE XSERVER
set -uo pipefail
renova=$1
fixture=$2
xserver_tool=$3
python=/usr/bin/python3

need() {
  if ! command -v "$1" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$1" ]; then
    echo "updater_e2e: $1 is not installed (package $2); skipped"
    exit 77
  fi
}
need nginx nginx-light
need xdotool xdotool
need Xvfb xvfb

work=$(mktemp -d)
cleanup() {
  bash "$fixture" stop "$work/nginx" >/dev/null 2>&1
  [ -n "${xserver_PID:-}" ] && kill "$xserver_PID" 2>/dev/null && wait "$xserver_PID" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
# The suite's deadline for any one wait: 120 s, or more from STKT_TEST_DEADLINE.
deadline=120
[ "${STKT_TEST_DEADLINE:-0}" -gt "$deadline" ] 2>/dev/null && deadline=$STKT_TEST_DEADLINE
# Waits until a condition holds, at most the deadline, without a fixed sleep standing in for it.
wait_for() {
  local end=$((SECONDS + deadline))
  while [ "$SECONDS" -le "$end" ]; do
    eval "$1" && return 0
    sleep 0.1
  done
  echo "updater_e2e: waited $deadline s for: $1"
  return 1
}

mkdir -p "$work/nginx" "$work/home"
port=$(bash "$fixture" start "$work/nginx") || { echo "updater_e2e: nginx does not start"; exit 1; }
www=$work/nginx/www
mkdir -p "$www/files" "$www/autoUpdate/28"
cat > "$work/setup.exe" <<'SETUP'
#!/bin/sh
echo installed > "$(dirname "$0")/marker"
SETUP
"$python" - "$work/setup.exe" "$www/files/update.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as z:
    z.write(sys.argv[1], "setup.exe")
PY
zip_md5=$(md5sum "$www/files/update.zip" | cut -d' ' -f1)
file_md5=$(md5sum "$work/setup.exe" | cut -d' ' -f1)
config() {
  local file
  for file in 1-0-0-18 1-0-0-19; do
  cat > "$www/autoUpdate/28/$file" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<AutoUpdate>
<ProductVersion>1.0.0.19</ProductVersion>
<ProductMainFile>STKT</ProductMainFile>
<URI>http://127.0.0.1:$port/files/</URI>
<PackFile><Version>1.0.0.19</Version><WebName>update.zip</WebName><LocalName>setup.exe</LocalName>
<filemd5>$file_md5</filemd5><zipmd5>$1</zipmd5></PackFile>
</AutoUpdate>
XML
  done
}

# An X server of its own, started as every test starts one; it names its display once it answers.
coproc xserver { exec "$xserver_tool" 1024x768x24 2>"$work/xserver.txt"; }
display=""
read -r -t "$deadline" display <&"${xserver[0]}"
[ -n "$display" ] || { echo "updater_e2e: no X server: $(cat "$work/xserver.txt")"; exit 1; }
export DISPLAY=$display

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# No GL driver is loaded for windows that paint no GL (its leaks are the driver's).
export QT_XCB_GL_INTEGRATION=none
log=$HOME/Documents/Renova.log
title="塔比睿自动更新器"
run_renova() {
  local save=$1 version=$2
  "$renova" -appid=5 -areaid=28 -login_name=tester -ip=127.0.0.1 -version="$version" -macid=00-11-22-33-44-55 \
    -user_name=Tester -global_id=g1 -productid=Ferrotab -save="$save" \
    -serverurl="http://127.0.0.1:$port/autoUpdate" -hide >> "$work/out.txt" 2>&1
}
# Answers the first box that shows: Space presses its focused first button ("是" in a question).
# The box is gone by the key's release, so that xdotool gives up before it: the key is let
# go again, or the server would go on repeating it into the next box.
answer_box() {
  local key=$1 id
  id=$(timeout "$deadline" xdotool search --sync --onlyvisible --name "$title" 2>/dev/null | head -1)
  [ -n "$id" ] || echo "updater_e2e: waited $deadline s for a window titled $title"
  [ -n "$id" ] && { xdotool key --window "$id" "$key" 2>/dev/null; xdotool keyup "$key"; }
}

# The update: downloaded, checked, unpacked, asked, installed.
config "$zip_md5"
save=$work/save
run_renova "$save" 1.0.0.18 &
renova_pid=$!
answer_box space
wait "$renova_pid"
status=$?
check "exit code 0" "[ $status -eq 0 ]"
check "the package and its MD5" "[ \"\$(md5sum < '$save/1.0.0.19/update.zip' | cut -d' ' -f1)\" = $zip_md5 ]"
check "setup.exe unpacked" "cmp -s '$save/1.0.0.19/setup.exe' '$work/setup.exe'"
check "the installer ran" "wait_for '[ -f \"$save/1.0.0.19/marker\" ]'"
check "config.xml kept" "[ -f '$save/1.0.0.19/config.xml' ]"
check "the log in order" "awk '/成功下载了conf.xml/{a=NR} /成功解析了conf.xml/{b=NR} /下载完成/{c=NR} /开始运行更新安装程序/{d=NR} /已经开始安装/{e=NR} END{exit !(a && a<b && b<c && c<d && d<e)}' '$log'"

# A wrong archive digest: nothing unpacked, nothing run, the error box dismissed.
config 00000000000000000000000000000000
save=$work/wrong
run_renova "$save" 1.0.0.18 &
renova_pid=$!
answer_box Return
wait "$renova_pid"
status=$?
check "wrong MD5: exit code 0" "[ $status -eq 0 ]"
check "wrong MD5: nothing unpacked" "[ ! -e '$save/1.0.0.19/setup.exe' ] && [ ! -e '$save/1.0.0.19/marker' ]"
check "wrong MD5: the log says why" "grep -q 'the download ended with status 10' '$log'"

# The same version: no update.
config "$zip_md5"
run_renova "$work/same" 1.0.0.19
check "same version: exit code 0" "[ $? -eq 0 ]"
check "same version: 不需要更新" "grep -q '不需要更新' '$log'"

# No arguments: the usage text.
"$renova" > "$work/usage.txt"
check "usage: exit code 0" "[ $? -eq 0 ]"
printf 'Renova Usage:\nRenova -help \n\t-appid\t应用程序ID\n\t-version\t软件版本号\n\t[-hide|-show]\t是否隐藏升级窗口\n\t-productid\t产品的唯一标识名\n\t-areaid\t地区编号\n\t-serverurl\t服务器下载基地址\n\t-global_id\t用户标志的唯一id\t(由账号服务给出)\n\t-login_name\t用户登录名\t(由账号服务给出)\n\t-user_name\t用户真实姓名\t(由账号服务给出)\n\t-save=tempPath\t用户下载保存地址\n\t-ip\t用户的ip\n' > "$work/usage.expected"
check "usage: the exact text" "cmp -s '$work/usage.txt' '$work/usage.expected'"

# A second updater while one runs ends quietly.
config "$zip_md5"
rm -rf "$work/first"
run_renova "$work/first" 1.0.0.18 &
first_pid=$!
timeout "$deadline" xdotool search --sync --onlyvisible --name "$title" >/dev/null 2>&1 \
  || echo "updater_e2e: waited $deadline s for the first updater's window"
"$renova" -appid=5 -version=1.0.0.18 -serverurl="http://127.0.0.1:$port/autoUpdate" -hide >> "$work/out.txt" 2>&1
check "second updater: exit code 0" "[ $? -eq 0 ]"
check "second updater: ends quietly" "grep -q 'another updater is running' '$log'"
answer_box Escape
wait "$first_pid"

# What the updaters said, a sanitizer's report too, goes to this test's output.
[ -s "$work/out.txt" ] && { echo "updater_e2e: the updaters' output:"; cat "$work/out.txt"; }
[ $failures -eq 0 ] || { echo "updater_e2e: $failures check(s) failed"; tail -40 "$log"; exit 1; }
echo "updater_e2e: all checks passed"

@echo off
rem The TALVERN ADF Tuner live in gauge-host's window. It runs in this
rem folder, where gauge-host finds the gauge and the s key saves its picture;
rem options and a script given (or dropped on this file) go on to gauge-host.
rem On a failure the window stays open to show why.
setlocal
cd /d "%~dp0"
gauge-host.exe --window %*
set status=%errorlevel%
if not "%status%" == "0" pause
exit /b %status%

@echo off
rem Runs the Windows bar's tests on this machine and writes one report, report.txt, beside this
rem file: the core's tests and the Win32 layer's, against the bar in the Kavo folder here. What
rem no program can try by itself is in windows-checklist.md, to be tried by hand.
setlocal
set "KIT=%~dp0"
set "REPORT=%KIT%report.txt"
set "KAVO_PROGRAM=%KIT%Kavo\kavo.exe"
set FAILED=0
> "%REPORT%" echo Kavo's tests on %COMPUTERNAME%, %DATE% %TIME%
ver >> "%REPORT%"
for %%t in (kavo_unit_tests kavo_win32_tests) do (
  >> "%REPORT%" echo == %%t
  "%KIT%tests\%%t.exe" >> "%REPORT%" 2>&1
  if errorlevel 1 set FAILED=1
)
if %FAILED%==0 (set "VERDICT=Every test passed") else (set "VERDICT=Some tests FAILED, see the lines with FAILED")
echo == %VERDICT%.>>"%REPORT%"
echo %VERDICT%: %REPORT%
exit /b %FAILED%

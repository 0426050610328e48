#!/bin/sh
# Sample external application of the drive library: it stands for a tool
# that takes the serial port for a while.  It writes one line and ends.
echo "drive event log: no events stored"
sleep 1
exit 0

#!/usr/bin/python3
"""A Modbus RTU server of the pymodbus package on a serial device, for tests.

Usage: pymodbus_rtu_server.py DEVICE UNIT [--baud BAUD] [--wire-time] [--log]
Holding register n (0..299) starts with the value 100 + n.
On a pseudo-terminal every byte is there as soon as it was written: the server
answers sooner than a wire could carry the request and the answer. With
--wire-time it holds each answer back until a wire at BAUD (8N1) could have
carried both and a drive worked the request (WORK_TIME): the master takes the
moment a request went out after its write returned, late by as long as a busy
machine holds it off its core then, and an answer at the bare wire time could
look as soon as the line's echo. With --log it prints a line
"request FUNCTION ADDRESS" for each request it carries out.
"""
import argparse
import logging
import time

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.server.async_io import ModbusBaseRequestHandler, ModbusSingleRequestHandler
from pymodbus.transaction import ModbusRtuFramer


WORK_TIME = 0.010   # seconds a drive takes over a request before it answers


def hold_answers_for_the_wire(baud):
    character = 10 / baud
    gap = 3.5 * character
    received = ModbusSingleRequestHandler.data_received
    send = ModbusSingleRequestHandler._send_

    def data_received(self, data):
        if not getattr(self, "request_bytes", 0):
            self.request_began = time.monotonic()
        self.request_bytes = getattr(self, "request_bytes", 0) + len(data)
        received(self, data)

    def _send_(self, data):
        due = self.request_began + self.request_bytes * character + gap + WORK_TIME + len(data) * character
        time.sleep(max(0.0, due - time.monotonic()))
        self.request_bytes = 0
        send(self, data)

    ModbusSingleRequestHandler.data_received = data_received
    ModbusSingleRequestHandler._send_ = _send_


def log_requests():
    execute = ModbusBaseRequestHandler.execute

    def logged(self, request, *addr):
        print(f"request {request.function_code} {getattr(request, 'address', -1)}", flush=True)
        return execute(self, request, *addr)

    ModbusBaseRequestHandler.execute = logged


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("device")
    arguments.add_argument("unit", type=int)
    arguments.add_argument("--baud", type=int, default=115200)
    arguments.add_argument("--wire-time", action="store_true")
    arguments.add_argument("--log", action="store_true")
    options = arguments.parse_args()
    logging.basicConfig(level=logging.ERROR)
    if options.wire_time:
        hold_answers_for_the_wire(options.baud)
    if options.log:
        log_requests()
    registers = ModbusSequentialDataBlock(0, [100 + n for n in range(300)])
    slave = ModbusSlaveContext(hr=registers, zero_mode=True)
    context = ModbusServerContext(slaves={options.unit: slave}, single=False)
    print("ready", flush=True)
    StartSerialServer(context=context, framer=ModbusRtuFramer, port=options.device, baudrate=options.baud,
                      bytesize=8, parity="N", stopbits=1, timeout=0.005)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""A Modbus RTU server of the pymodbus package on a serial device, for tests.

Usage: pymodbus_rtu_server.py DEVICE UNIT
Holding register n (0..299) starts with the value 100 + n.
"""
import logging
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.transaction import ModbusRtuFramer


def main():
    device, unit = sys.argv[1], int(sys.argv[2])
    logging.basicConfig(level=logging.ERROR)
    registers = ModbusSequentialDataBlock(0, [100 + n for n in range(300)])
    slave = ModbusSlaveContext(hr=registers, zero_mode=True)
    context = ModbusServerContext(slaves={unit: slave}, single=False)
    print("ready", flush=True)
    StartSerialServer(context=context, framer=ModbusRtuFramer, port=device, baudrate=115200,
                      bytesize=8, parity="N", stopbits=1, timeout=0.005)


if __name__ == "__main__":
    main()

@echo off
chess

/* The fault fixture's .tail section at the very end of its image. */
SECTIONS
{
  .tail : { KEEP(*(.tail)) }
}
INSERT AFTER .bss;

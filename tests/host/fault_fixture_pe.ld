/* The fault fixture's .tail section at the very end of its image. */
SECTIONS
{
  .tail BLOCK(__section_alignment__) : { KEEP(*(.tail)) }
}
INSERT AFTER .reloc;

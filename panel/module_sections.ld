/* What the .gau leaves out of the linker's default sections: the unwind
   tables, which nothing in the module or its host reads, and the compilers'
   identification strings. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame) *(.rdata$zzz) }
}
INSERT BEFORE .text;

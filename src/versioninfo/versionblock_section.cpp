// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Places the generated version block, byte for byte, into its own section.
// The section name is a C identifier so that the linker provides
// __start_tendrixer_version and __stop_tendrixer_version for GetAppDetails.
// The global label makes a second copy of this object a link error instead of
// a second block in the section.

#ifndef TENDRIXER_VERSION_BLOCK_FILE
#error "TENDRIXER_VERSION_BLOCK_FILE must name the generated block"
#endif

__asm__(".pushsection tendrixer_version,\"a\",@progbits\n"
        ".balign 4\n"
        ".globl tendrixer_version_block\n"
        "tendrixer_version_block:\n"
        ".incbin \"" TENDRIXER_VERSION_BLOCK_FILE "\"\n"
        ".popsection\n");

pragma Singleton
import QtQml

// The fixed measures of one message's drawing, in one place.
QtObject {
    // The chat layout: the bubble's padding, its outer margins on the sender's and the far side.
    readonly property real padH: 14
    readonly property real padV: 8
    readonly property real marginV: 2
    readonly property real marginNear: 4
    readonly property real marginFar: 64
    // The calendar notice's bubble: its own side's margin, corners, icon and title sizes.
    readonly property real calendarMarginNear: 12
    readonly property real calendarRadius: 12
    readonly property real calendarIcon: 18
    readonly property real calendarTitle: 15
    readonly property real calendarBorderOpacity: 0.3
    readonly property int calendarDescriptionLines: 4
    readonly property real headerGap: 8
    readonly property real headerBelow: 5
    readonly property real footerAbove: 3
    readonly property real editedGap: 6
    readonly property real sendIconGap: 4
    readonly property real avatar: 28
    readonly property real avatarText: 11
    // The channel layout: the avatar column, its gap, the row's padding and left border.
    readonly property real channelColumn: 36
    readonly property real channelGap: 10
    readonly property real channelPadLeft: 9
    readonly property real channelPadRight: 12
    readonly property real channelPadV: 6
    readonly property real channelBorder: 3
    readonly property real channelTimeTop: 3
    readonly property real channelHeaderBelow: 2
    readonly property real mentionOpacity: 0.1
    readonly property real ownBorderOpacity: 0.45
    // Content views.
    // The link card under a text: its gap and widest size.
    readonly property real linkCardGap: 6
    readonly property real linkCardMaxWidth: 300
    readonly property real sendIcon: 14
    readonly property real lockIcon: 14
    readonly property real lockGap: 4
    readonly property real mediaRadius: 8
    readonly property real boxWidth: 200
    readonly property real boxHeight: 150
    readonly property real playCircle: 52
    readonly property real playIcon: 34
    readonly property real playBusyPadding: 14
    readonly property real badgeInset: 6
    readonly property real badgeRadius: 4
    readonly property real badgePadH: 6
    readonly property real badgePadV: 2
    readonly property real fileIcon: 20
    readonly property real fileGap: 8
    // The voice player: its row, round button, bar and time.
    readonly property real voiceWidth: 210
    readonly property real voiceButton: 36
    readonly property real voiceIcon: 22
    readonly property real voiceBusy: 18
    readonly property real voiceGap: 8
    readonly property real voiceBar: 3
    readonly property real voiceBarRadius: 2
    readonly property real voiceBarGap: 4
    readonly property real voiceBarGrip: 20
    readonly property real voiceText: 11
    readonly property real previewWidth: 300
    readonly property real previewGap: 6
    // The deleted line's padding.
    readonly property real deletedPadH: 16
    readonly property real deletedPadV: 4
    // The reply quote and its thumbnail.
    readonly property real quoteBar: 3
    readonly property real quoteRadius: 6
    readonly property real quotePad: 6
    readonly property real quoteBackgroundOpacity: 0.3
    readonly property int quoteLines: 4
    readonly property real thumbnail: 36
    readonly property real thumbnailRadius: 4
    readonly property real thumbnailIconShare: 0.6
    readonly property real placeholderOpacity: 0.3
    // Stickers and the state line.
    readonly property real sticker: 128
    readonly property real stateLineRadius: 12
    readonly property real stateLineOpacity: 0.7
    // The image viewer's title bar and its counter.
    readonly property real viewerBar: 56
    readonly property real viewerCounterOpacity: 0.7
    readonly property real viewerErrorIcon: 64
    readonly property real viewerErrorOpacity: 0.54
    // The viewer's zoom: its range, the step of a wheel notch or key, the scale above which the
    // picture counts as zoomed (no page change by dragging then), the drag that changes the page.
    readonly property real viewerMinZoom: 1
    readonly property real viewerMaxZoom: 5
    readonly property real viewerZoomStep: 1.25
    readonly property real viewerZoomedAbove: 1.01
    readonly property real viewerSwipeDistance: 80
}

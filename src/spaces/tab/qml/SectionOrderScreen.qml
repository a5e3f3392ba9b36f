import QtQuick
import Vynora.Spaces

// "/space/:spaceId/section-order": the space's sections in a new order.
OrderList {
    id: screen

    required property string spaceId

    objectName: "sectionOrderScreen"
    controller: OrderScreenController {
        spaceId: screen.spaceId
    }
}
